// File: engine/dictionary_buffer.h
// The word list: every known word, sorted in unsigned byte order, as one text of newline +
// word entries ending in a zero byte. The program owns one, engineState.mainWordList, created at
// start-up and released at shutdown; the matchers, the tracker, the candidate list, the
// dictionary files and the editor all work on it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/key_index.h"

namespace qm {

struct PrefixMatcher;

constexpr int kTextCapacity = 60000;     // bytes of `text`
constexpr int kMaxTextLength = 59999;    // the zero byte at textLength stays inside text
constexpr int16_t kWordLengthLimit = 60;
constexpr int16_t kDefaultPopupItemLimit = 5;

struct DictionaryBuffer {
  int16_t wordLengthLimit;   // 60, never changed
  int16_t popupItemLimit;    // most entries the popup shows
  uint16_t textLength;       // bytes of text in use, the terminating zero not counted
  char text[kTextCapacity];  // "\nword\nword...\0"
  // Where the entries of each first one or two characters lie, for the prefix search. Not
  // part of the list's content: only text and textLength are.
  KeyIndex keyIndex;
};

// Returns a new, empty list (limits 60 and 5, all text bytes zero), or nullptr when the
// memory cannot be had.
DictionaryBuffer* createDictionaryBuffer();
void releaseDictionaryBuffer(DictionaryBuffer* list);

// Zeroes all text bytes and textLength; the two limits keep their values.
void clear(DictionaryBuffer* list);

// Makes `text` (`length` bytes, laid out as newline + word for each word) the list's text,
// every byte after it zero. Returns false, the list unchanged, when it is longer than
// kMaxTextLength.
bool setText(DictionaryBuffer* list, const char* text, size_t length);

// Every writer of a list's text other than setText, clear and insertWord calls this once
// the new text and textLength are in place, so that prefix searches see the new text.
void textRewritten(DictionaryBuffer* list);

// A writer that puts in the new text bit by bit, or may show a message before it is done,
// calls this first: searches in between read the whole text.
void dropKeyIndex(DictionaryBuffer* list);

// The list's key index when it describes the list's current text, else nullptr (a search
// then looks at the whole text).
const KeyIndex* currentKeyIndex(const DictionaryBuffer* list);

int16_t getPopupItemLimit(const DictionaryBuffer* list);
void setPopupItemLimit(DictionaryBuffer* list, int16_t limit);

// Inserts `word` at its sorted place unless it is shorter than engineState's minWordLength,
// a listed word begins with it, or it does not fit (the first refusal of the run shows the
// buffer-full message, and engineState.bufferFullReported says it was shown). `matcher` is
// freshly reset or was fed the word's leading characters over this list; its search state is
// the starting point and its matchOffset changes.
void insertWord(DictionaryBuffer* list, const char* word, PrefixMatcher* matcher);

// engineState.mainWordList = create; its programmingWindowsMerged = 0.
void createMainWordList();
// Releases engineState.mainWordList when not null and sets it null; programmingWindowsMerged = 0.
void releaseMainWordList();

}  // namespace qm
