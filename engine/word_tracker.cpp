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
void copyTypedPrefix(const PrefixMatcher& exact, char (&area)[kKeySize]) {
  std::memcpy(area, exact.key + 1, kKeySize - 1);
  area[kKeySize - 1] = 0;
}

int16_t lengthLimit(const DictionaryBuffer* list) {
  return list != nullptr ? list->wordLengthLimit : kWordLengthLimit;
}

void resetMatchers(EngineState& engine) {
  reset(&engine.exactMatcher);
  reset(&engine.flippedMatcher);
}

void feedWordCharacter(EngineState& engine, char c) {
  feedChar(engine.mainWordList, c, &engine.exactMatcher);
  if (!leadCharCaseIgnored(engine.settings)) return;
  char c2 = isEmpty(&engine.flippedMatcher) ? flipCase(c) : c;
  feedChar(engine.mainWordList, c2, &engine.flippedMatcher);
}

void backspace(EngineState& engine) {
  PrefixMatcher& exact = engine.exactMatcher;
  exact.key[exact.keyLength - 1] = 0;
  char area[kKeySize];
  copyTypedPrefix(exact, area);
  resetMatchers(engine);
  for (int i = 0; area[i] != 0; ++i) {
    feedChar(engine.mainWordList, area[i], &exact);
    if (leadCharCaseIgnored(engine.settings)) {
      feedChar(engine.mainWordList, i == 0 ? flipCase(area[i]) : area[i], &engine.flippedMatcher);
    }
  }
}

}  // namespace

char flipCase(char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
  return c;
}

void endWord(EngineState& engine) {
  if (engine.settings.minWordLength < engine.exactMatcher.keyLength) {
    char area[kKeySize];
    copyTypedPrefix(engine.exactMatcher, area);
    insertWord(engine.mainWordList, area, &engine.exactMatcher);
  }
  resetMatchers(engine);
  engine.runIsNoWord = false;
}

void resetWordTracking(EngineState& engine) {
  resetMatchers(engine);
  engine.runIsNoWord = false;
}

void trackKey(EngineState& engine, TrackerEvent event, int16_t value) {
  if (event == TrackerEvent::Escape) return;
  if (event == TrackerEvent::NonAscii) {
    // "Stra" of "Straße" is no word, nor is the "e" that follows.
    resetMatchers(engine);
    engine.runIsNoWord = true;
    return;
  }
  if (event != TrackerEvent::Char) {
    endWord(engine);
    return;
  }
  if (value == DeleteChar || value == 0) return;
  if (value == BackspaceChar) {
    if (!engine.runIsNoWord) backspace(engine);
    return;
  }
  if (value >= 1 && value <= 127 && !isWordBreak(value)) {
    if (engine.runIsNoWord) return;
    if (engine.exactMatcher.keyLength < lengthLimit(engine.mainWordList)) {
      feedWordCharacter(engine, static_cast<char>(value));
    } else {
      endWord(engine);  // the word is full: it ends here and this character is dropped
    }
    return;
  }
  endWord(engine);
}

void breakWord(EngineState& engine) {
  resetMatchers(engine);
  engine.runIsNoWord = true;
}

bool wordInProgress(const EngineState& engine) {
  return engine.runIsNoWord || engine.exactMatcher.keyLength > 1;
}

bool popupWanted(const EngineState& engine) {
  return (engine.exactMatcher.found == 1 || engine.flippedMatcher.found == 1) &&
         engine.settings.popupThreshold < engine.exactMatcher.keyLength;
}

}  // namespace qm
