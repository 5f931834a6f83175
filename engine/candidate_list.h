// File: engine/candidate_list.h
// The completions offered in the popup: up to 40 lettered entries ("A word", "B word", ...)
// copied out of the word list from where the two matchers found the typed prefix. The
// engine record holds the program's one list, rebuilt by `buildCandidates` when the popup
// opens; the popup reads `entryText`, keystroke injection `suffixToType`.
#pragma once

#include <cstdint>

#include "engine/dictionary_buffer.h"
#include "engine/word_copy.h"

namespace qm {

struct EngineState;

constexpr int16_t kMaxCandidates = 40;
// A new entry is begun while at most this many bytes of labelText are used.
constexpr int kLabelTextBudget = 340;
// Room for an entry begun at the budget's last byte with a word of a full work area: its
// label, blank, word and zero byte.
constexpr int kLabelTextSize = kLabelTextBudget + 3 + kWordAreaChars;

struct CandidateList {
  int16_t entryCount;        // 0 to 40
  int16_t keyLengthAtBuild;  // exactMatcher's keyLength at the build: 1 + typed characters
  uint16_t entryOffsets[kMaxCandidates];
  char labelText[kLabelTextSize];  // entry i: label 'A' + i, blank, word, zero byte
  char emptyText[1];               // given for an index without an entry
};

// Rebuilds the engine's candidateList from its exactMatcher, its flippedMatcher (only while
// Ignore Lead Char. Case is on) and its mainWordList: the words that begin with the typed
// prefix in either case of its first letter, in list order with that case ignored; of two
// words that differ only there, the one in the typed case is kept. Words longer than a work
// area are cut to its 61 characters.
void buildCandidates(EngineState& engine);

// The zero-terminated text of entry i (label, blank, word), or the list's empty text.
const char* entryText(CandidateList& candidates, int16_t i);

// The rest of entry i's word after the typed prefix, or the empty text. With letterPlusPlus
// on, an index past the entries the main list's popup item limit shows picks the last one.
const char* suffixToType(EngineState& engine, int16_t i);

}  // namespace qm
