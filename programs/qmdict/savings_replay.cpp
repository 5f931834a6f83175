#include "programs/qmdict/savings_replay.h"

#include "engine/candidate_list.h"
#include "engine/dictionary_buffer.h"
#include "engine/engine_state.h"
#include "engine/entry_letters.h"
#include "engine/prefix_matcher.h"
#include "engine/word_tracker.h"

namespace qmdict {

namespace {

constexpr size_t kProgressStep = 1 << 16;

bool isAsciiWordChar(unsigned char c) { return c < 128 && !qm::isWordBreak(c); }

long long countWords(const qm::DictionaryBuffer* list) {
  long long count = 0;
  for (unsigned i = 0; i < list->textLength; ++i) count += list->text[i] == '\n';
  return count;
}

// The letter (0 for A) whose choice at the popup that would open now types exactly `rest`,
// or -1. The popup shows the candidates up to the list's popup item limit; a letter the
// program does not take for a choice is not tried.
int letterTyping(std::string_view rest) {
  qm::buildCandidates(qm::engineState);
  int shown = qm::engineState.candidateList.entryCount;
  const int limit = qm::getPopupItemLimit(qm::engineState.mainWordList);
  if (limit < shown) shown = limit;
  for (int letter = 0; letter < qm::kChoosingLetters; ++letter) {
    if (qm::entryOfLetter(letter, shown, qm::engineState.settings.letterPlusPlus != 0) < 0)
      continue;
    if (rest == qm::suffixToType(qm::engineState, static_cast<int16_t>(letter))) return letter;
  }
  return -1;
}

// What the best list could do for one word: offer it as its first entry once the threshold
// is reached, when choosing it then takes fewer keys than typing it. A word that touches a
// character outside ASCII, or that is too long to be listed, is never offered.
void countCeiling(size_t length, bool touchesNonAscii, SavingsCounts* counts) {
  const long long typed = static_cast<long long>(length);
  const long long soonest =
      qm::engineState.settings.popupThreshold > 0 ? qm::engineState.settings.popupThreshold : 1;
  const bool listable = !touchesNonAscii && length < static_cast<size_t>(qm::kWordLengthLimit);
  for (int keysPerChoice = 1; keysPerChoice <= 2; ++keysPerChoice) {
    const long long chosen = soonest + keysPerChoice;
    counts->ceilingKeys[keysPerChoice - 1] += listable && chosen < typed ? chosen : typed;
  }
}

// Types the run of word characters at `start` and returns where it ends.
size_t replayWord(std::string_view text, size_t start, SavingsCounts* counts,
                  const ChoiceListener& onChoice) {
  size_t end = start;
  while (end < text.size() && isAsciiWordChar(static_cast<unsigned char>(text[end]))) ++end;
  const std::string_view word = text.substr(start, end - start);
  ++counts->words;
  const bool touchesNonAscii =
      (start > 0 && static_cast<unsigned char>(text[start - 1]) >= 128) ||
      (end < text.size() && static_cast<unsigned char>(text[end]) >= 128);
  countCeiling(word.size(), touchesNonAscii, counts);

  for (size_t typed = 0; typed < word.size();) {
    qm::trackKey(qm::engineState, qm::TrackerEvent::Char, static_cast<int16_t>(word[typed]));
    ++typed;
    ++counts->keys;
    ++counts->characters;
    if (typed == word.size() || !qm::popupWanted(qm::engineState)) continue;
    const int letter = letterTyping(word.substr(typed));
    if (letter < 0) continue;
    ++counts->keys;
    ++counts->choices;
    counts->characters += static_cast<long long>(word.size() - typed);
    if (onChoice) {
      onChoice(Choice{start + typed, static_cast<int>(typed), static_cast<char>('A' + letter),
                      word});
    }
    // The program types the rest, and the tracker follows each character it types.
    for (size_t i = typed; i < word.size(); ++i) {
      qm::trackKey(qm::engineState, qm::TrackerEvent::Char, static_cast<int16_t>(word[i]));
    }
    break;
  }
  return end;
}

// Types the one character at `at` that is not a word character; returns where the next
// begins.
size_t replayBreak(std::string_view text, size_t at, SavingsCounts* counts) {
  ++counts->characters;
  ++counts->keys;
  ++counts->ceilingKeys[0];
  ++counts->ceilingKeys[1];
  const unsigned char c = static_cast<unsigned char>(text[at]);
  size_t next = at + 1;
  if (c == '\r' || c == '\n') {
    if (c == '\r' && next < text.size() && text[next] == '\n') ++next;
    qm::trackKey(qm::engineState, qm::TrackerEvent::Char, 10);
  } else if (c >= 128) {
    // One key for the whole character: a UTF-8 lead byte takes its continuation bytes.
    if (c >= 0xC0) {
      while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80) {
        ++next;
      }
    }
    qm::trackKey(qm::engineState, qm::TrackerEvent::NonAscii, 0);
  } else if (c == '\t' || (c >= 32 && c < 127)) {
    qm::trackKey(qm::engineState, qm::TrackerEvent::Char, static_cast<int16_t>(c));
  } else {
    qm::trackKey(qm::engineState, qm::TrackerEvent::OtherKey, 0);
  }
  return next;
}

}  // namespace

void replayText(std::string_view text, SavingsCounts* counts,
                const std::function<void(size_t done)>& progress,
                const ChoiceListener& onChoice) {
  const long long wordsBefore = countWords(qm::engineState.mainWordList);
  qm::resetWordTracking(qm::engineState);
  size_t nextReport = kProgressStep;
  for (size_t at = 0; at < text.size();) {
    if (isAsciiWordChar(static_cast<unsigned char>(text[at]))) {
      at = replayWord(text, at, counts, onChoice);
    } else {
      at = replayBreak(text, at, counts);
    }
    if (progress && at >= nextReport) {
      progress(at);
      nextReport = at + kProgressStep;
    }
  }
  qm::endWord(qm::engineState);
  counts->wordsLearned += countWords(qm::engineState.mainWordList) - wordsBefore;
}

double savingsPercent(long long characters, long long keys) {
  if (characters <= 0) return 0;
  return 100.0 * static_cast<double>(characters - keys) / static_cast<double>(characters);
}

}  // namespace qmdict
