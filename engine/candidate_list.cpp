#include "engine/candidate_list.h"

#include <cstring>

#include "engine/engine_state.h"
#include "engine/entry_letters.h"
#include "engine/prefix_matcher.h"

namespace qm {


namespace {

// One run of words beginning with a matcher's prefix, read in list order.
struct Stream {
  unsigned start = 0;  // index of the current word's first byte; 0: the run has ended
  unsigned end = 0;    // index of the byte that ended it
  WordArea word;
};

// Where a matcher's run begins: one past the newline it found, or 0. A matcher left over
// from some other text may point anywhere; it starts no run unless it points at a word.
unsigned runStart(const DictionaryBuffer* list, const PrefixMatcher& m) {
  if (m.found != 1) return 0;
  unsigned offset = m.matchOffset;
  if (offset >= list->textLength || list->text[offset] != '\n') return 0;
  return offset + 1;
}

// True when the word at `start` begins with the matcher's typed prefix, case counting.
bool beginsWithPrefix(const DictionaryBuffer* list, unsigned start, const PrefixMatcher& m) {
  for (int i = 1; i < m.keyLength && i < kKeySize; ++i) {
    unsigned at = start + static_cast<unsigned>(i) - 1;
    if (at >= list->textLength || list->text[at] != m.key[i]) return false;
  }
  return true;
}

void moveOn(const DictionaryBuffer* list, Stream* s) {
  s->start = (s->end < list->textLength && list->text[s->end] == '\n') ? s->end + 1 : 0;
}

// The part of a work area that takes part in the merge: all but its first character.
const char* afterFirst(const WordArea& w) { return w.chars[0] != 0 ? w.chars + 1 : w.chars; }

}  // namespace

void buildCandidates(EngineState& engine) {
  const DictionaryBuffer* list = engine.mainWordList;
  const PrefixMatcher& exact = engine.exactMatcher;
  const PrefixMatcher& flipped = engine.flippedMatcher;
  CandidateList& cl = engine.candidateList;
  cl.entryCount = 0;
  cl.keyLengthAtBuild = exact.keyLength;
  cl.labelText[0] = 0;
  if (list == nullptr) return;

  Stream s1, s2;
  s1.start = runStart(list, exact);
  s2.start = leadCharCaseIgnored(engine.settings) ? runStart(list, flipped) : 0;
  int u = 0;
  for (;;) {
    cl.entryOffsets[cl.entryCount] = static_cast<uint16_t>(u);
    cl.labelText[u] = static_cast<char>('A' + cl.entryCount);
    cl.labelText[u + 1] = ' ';
    u += 2;
    if (s1.start != 0) s1.end = copyWordAt(list->text, s1.start, list->textLength, &s1.word);
    if (s2.start != 0) s2.end = copyWordAt(list->text, s2.start, list->textLength, &s2.word);
    int c;
    if (s1.start != 0 && s2.start != 0) {
      c = std::strcmp(afterFirst(s1.word), afterFirst(s2.word));
    } else if (s1.start != 0) {
      c = -1;
    } else if (s2.start != 0) {
      c = 1;
    } else {
      cl.labelText[u] = 0;  // the label just written belongs to no entry
      return;
    }
    const WordArea& chosen = c > 0 ? s2.word : s1.word;
    size_t length = std::strlen(chosen.chars);
    std::memcpy(cl.labelText + u, chosen.chars, length + 1);
    u += static_cast<int>(length) + 1;
    if (c > 0) {
      moveOn(list, &s2);
    } else {
      moveOn(list, &s1);
      if (c == 0) moveOn(list, &s2);  // the same word but for the first letter's case
    }
    ++cl.entryCount;
    if (s1.start != 0 && !beginsWithPrefix(list, s1.start, exact)) s1.start = 0;
    if (s2.start != 0 && !beginsWithPrefix(list, s2.start, flipped)) s2.start = 0;
    if (u > kLabelTextBudget || cl.entryCount >= kMaxCandidates) return;
  }
}

const char* entryText(CandidateList& candidates, int16_t i) {
  if (i >= 0 && i < candidates.entryCount) {
    return candidates.labelText + candidates.entryOffsets[i];
  }
  candidates.emptyText[0] = 0;
  return candidates.emptyText;
}

const char* suffixToType(EngineState& engine, int16_t i) {
  CandidateList& candidates = engine.candidateList;
  if (engine.settings.letterPlusPlus != 0) {
    const DictionaryBuffer* list = engine.mainWordList;
    int shown = candidates.entryCount;
    if (list != nullptr && list->popupItemLimit < shown) shown = list->popupItemLimit;
    i = entryOfLetter(i, shown, true);
  }
  const char* t = entryText(candidates, i);
  if (t[0] == 0) return t;
  // Skip the label, the blank and the typed characters; an entry is never shorter than that,
  // but a word cut to the work area is checked rather than trusted.
  size_t skip = static_cast<size_t>(candidates.keyLengthAtBuild) + 1;
  if (candidates.keyLengthAtBuild < 1 || std::strlen(t) < skip) return entryText(candidates, -1);
  return t + skip;
}

}  // namespace qm
