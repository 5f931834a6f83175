// File: engine/prefix_matcher.h
// The incremental prefix search over a word list, and the word-character class. A matcher is
// plain fixed storage owned by whoever declares it; the program's two, the engine record's
// `exactMatcher` and `flippedMatcher`, are driven by the word tracker. Start with `feedChar`.
#pragma once

#include <cstdint>

#include "engine/dictionary_buffer.h"

namespace qm {

struct EngineState;

constexpr int kKeySize = 62;  // newline + at most 59 typed characters + zero padding

// The search state of one typed prefix. A default-constructed matcher is in the reset state.
struct PrefixMatcher {
  // Index in the list's text of the newline before the first word that begins with the key;
  // 0 after a reset, and it only moves forward until the next reset.
  uint16_t matchOffset = 0;
  // "\n" + the characters fed since the reset, zero-padded: a zero-terminated string.
  char key[kKeySize] = {'\n'};
  // 1 + the characters fed since the reset (1: empty); the index of the next character.
  int16_t keyLength = 1;
  // 1 while the last search succeeded.
  int16_t found = 0;
};

// Puts the matcher into the reset state: nothing fed, nothing found, offset 0.
void reset(PrefixMatcher* matcher);

// Appends `c` to the key and continues the search from the previous match. The character
// that would make the key reach the list's wordLengthLimit resets the matcher instead. After
// a failed search later characters are only recorded. A null list searches like an empty one.
void feedChar(const DictionaryBuffer* list, char c, PrefixMatcher* matcher);

// Feeds the characters of the zero-terminated `s` in order, stopping after the first one whose
// search fails.
void feedString(const DictionaryBuffer* list, const char* s, PrefixMatcher* matcher);

// True when nothing was fed since the reset.
bool isEmpty(const PrefixMatcher* matcher);

// False for the 63 word characters (ASCII digits, letters and the underscore), true for every
// other value from 0 to 255 and for -1 (end of file).
bool isWordBreak(int c);

// Resets both of the engine's matchers (the word as typed, and the word with its first
// character's case flipped), as at program start and at a new word.
void resetPrefixMatcherState(EngineState& engine);

}  // namespace qm
