// File: dictionary/word_list_merge.h
// Union and difference of sorted word lists ("\nword\nword...\0"), in memory and against a
// word-list stream (the text of a dictionary file, or a temporary file), each one linear pass
// with one 60,000-byte scratch buffer per call. Entries are read at most 60 bytes at a time;
// empty entries are passed over. Start with joinBuf.
#pragma once

#include <cstdint>
#include <cstdio>

#include "engine/dictionary_buffer.h"

namespace qm {

constexpr int kEntryLimit = 60;          // bytes of one entry that are kept
constexpr int kMergeOutputLimit = 59940; // a merge stops once its output passes this

// Writes the union of the word lists `a` and `b` into `destination` (60,000 bytes; it may be
// `a` or `b`) and its length into `destinationLength`. An entry in both is written once. When
// the output passes 59,940 bytes it ends there, terminated, its length is stored and "Quillmate
// Buffer Full in joinBuf" is shown. Without scratch memory, shows "Memory Allocation Error"
// and changes nothing.
void joinBuf(const char* a, const char* b, char* destination, uint16_t* destinationLength);

// Merges the word-list `stream` (its first byte is skipped) into the list's text. Every entry
// the list holds stays: when both do not fit, the stream's entries are taken in order while
// the list with them stays within 59,940 bytes, the rest are left out and "Quillmate Buffer
// Full in addBufFromDisk" is shown. Takes the stream over and closes it. Returns 0, 16 after a read error (what was read is merged), or 1
// when `stream` is null or no memory could be had (the list is unchanged). The list is
// rewritten only after any message, so it is consistent while a message is shown.
int16_t addBufFromDisk(DictionaryBuffer* list, FILE* stream);

// Writes `wordList` without the entries that the word-list `stream` holds (its first byte is
// skipped) into `destination`, which may be `wordList`, and its length into
// `destinationLength`. Each entry of the stream removes one equal entry. The stream stays open.
// Returns 0, 16 after a read error, or 1 when `stream` is null or no memory could be had
// (nothing is changed).
int16_t subBufFromDisk(const char* wordList, FILE* stream, char* destination,
                       uint16_t* destinationLength);

// The union of `wordList` into the list's own text, as joinBuf forms it, except that every
// entry the list holds stays: when both do not fit, the words of `wordList` are taken in
// order while the list with them stays within 59,940 bytes, the rest are left out and
// "Quillmate Buffer Full in joinBuf" is shown (text and length already stored).
void joinIntoDictionary(const char* wordList, DictionaryBuffer* list);

}  // namespace qm
