#include "engine/word_tracker.h"

#include <cstring>

#include "engine/active_settings.h"
#include "engine/dictionary_buffer.h"
#include "engine/engine_state.h"
#include "engine/prefix_matcher.h"

namespace qm {

namespace {

// Copies the typed prefix (the key from byte 1) into a 62-byte work area. The key is
// zero-terminated within its 62 bytes, so the copy always fits.
void copyTypedPrefix(char (&area)[kKeySize]) {
  std::memcpy(area, exactMatcher.key + 1, kKeySize - 1);
  area[kKeySize - 1] = 0;
}

int16_t lengthLimit() {
  return mainWordList != nullptr ? mainWordList->wordLengthLimit : kWordLengthLimit;
}

void feedWordCharacter(char c) {
  feedChar(mainWordList, c, &exactMatcher);
  if (!leadCharCaseIgnored()) return;
  char c2 = isEmpty(&flippedMatcher) ? flipCase(c) : c;
  feedChar(mainWordList, c2, &flippedMatcher);
}

void backspace() {
  exactMatcher.key[exactMatcher.keyLength - 1] = 0;
  char area[kKeySize];
  copyTypedPrefix(area);
  reset(&exactMatcher);
  reset(&flippedMatcher);
  for (int i = 0; area[i] != 0; ++i) {
    feedChar(mainWordList, area[i], &exactMatcher);
    if (leadCharCaseIgnored()) {
      feedChar(mainWordList, i == 0 ? flipCase(area[i]) : area[i], &flippedMatcher);
    }
  }
}

}  // namespace

char flipCase(char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
  return c;
}

void endWord() {
  if (minWordLength < exactMatcher.keyLength) {
    char area[kKeySize];
    copyTypedPrefix(area);
    insertWord(mainWordList, area, &exactMatcher);
  }
  reset(&exactMatcher);
  reset(&flippedMatcher);
  engineState.runIsNoWord = false;
}

void resetWordTracking() {
  reset(&exactMatcher);
  reset(&flippedMatcher);
  engineState.runIsNoWord = false;
}

void trackKey(int16_t event, int16_t value) {
  if (event == EscapeEvent) return;
  if (event == NonAsciiEvent) {
    // "Stra" of "Straße" is no word, nor is the "e" that follows.
    reset(&exactMatcher);
    reset(&flippedMatcher);
    engineState.runIsNoWord = true;
    return;
  }
  if (event != CharEvent) {
    endWord();
    return;
  }
  if (value == DeleteChar || value == 0) return;
  if (value == BackspaceChar) {
    if (!engineState.runIsNoWord) backspace();
    return;
  }
  if (value >= 1 && value <= 127 && !isWordBreak(value)) {
    if (engineState.runIsNoWord) return;
    if (exactMatcher.keyLength < lengthLimit()) {
      feedWordCharacter(static_cast<char>(value));
    } else {
      endWord();  // the word is full: it ends here and this character is dropped
    }
    return;
  }
  endWord();
}

void breakWord() {
  reset(&exactMatcher);
  reset(&flippedMatcher);
  engineState.runIsNoWord = true;
}

bool wordInProgress() { return engineState.runIsNoWord || exactMatcher.keyLength > 1; }

bool popupWanted() {
  return (exactMatcher.found == 1 || flippedMatcher.found == 1) &&
         popupThreshold < exactMatcher.keyLength;
}

}  // namespace qm
