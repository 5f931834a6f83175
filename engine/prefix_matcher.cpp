#include "engine/prefix_matcher.h"

#include <cstring>

#include "engine/engine_state.h"
#include "engine/key_search.h"

namespace qm {


void reset(PrefixMatcher* matcher) {
  matcher->found = 0;
  std::memset(matcher->key, 0, sizeof matcher->key);
  matcher->key[0] = '\n';
  matcher->keyLength = 1;
  matcher->matchOffset = 0;
}

void feedChar(const DictionaryBuffer* list, char c, PrefixMatcher* matcher) {
  int16_t limit = list != nullptr ? list->wordLengthLimit : kWordLengthLimit;
  // The key holds at most 59 characters whatever the list says, so that the write below and
  // the zero after the key stay inside its 62 bytes.
  if (limit > kWordLengthLimit) limit = kWordLengthLimit;
  if (matcher->keyLength < 1 || matcher->keyLength >= kKeySize - 1) {
    reset(matcher);  // a state no feeding produces; start again rather than write outside
  }
  matcher->key[matcher->keyLength] = c;
  if (matcher->keyLength >= limit) {
    reset(matcher);
    return;
  }
  // A shorter key already failed, so no longer one can succeed.
  if (matcher->found == 0 && matcher->keyLength != 1) {
    ++matcher->keyLength;
    return;
  }
  uint16_t from = matcher->keyLength == 1 ? 0 : matcher->matchOffset;
  uint16_t end = list != nullptr ? list->textLength : 0;
  if (end > kMaxTextLength) end = kMaxTextLength;
  size_t needleLength = static_cast<size_t>(matcher->keyLength) + 1;
  const char* hit = nullptr;
  // The search is bounded by textLength, so a matcher left over from a longer text finds
  // nothing rather than reading stale bytes.
  size_t start = from, stop = end;
  if (start < stop) {
    if (const KeyIndex* index = currentKeyIndex(list)) {
      searchWindow(*index, matcher->key, needleLength, &start, &stop);
    }
  }
  if (start < stop) {
    hit = findKey(list->text + start, stop - start, matcher->key, needleLength);
  }
  if (hit != nullptr) {
    matcher->found = 1;
    matcher->matchOffset = static_cast<uint16_t>(hit - list->text);
  } else {
    matcher->found = 0;
  }
  ++matcher->keyLength;
}

void feedString(const DictionaryBuffer* list, const char* s, PrefixMatcher* matcher) {
  for (int i = 0; s[i] != 0; ++i) {
    feedChar(list, s[i], matcher);
    if (matcher->found == 0) return;
  }
}

bool isEmpty(const PrefixMatcher* matcher) { return matcher->keyLength == 1; }

bool isWordBreak(int c) {
  if (c >= '0' && c <= '9') return false;
  if (c >= 'A' && c <= 'Z') return false;
  if (c >= 'a' && c <= 'z') return false;
  return c != '_';
}

void resetPrefixMatcherState(EngineState& engine) {
  engine.exactMatcher = {};
  engine.flippedMatcher = {};
}

}  // namespace qm
