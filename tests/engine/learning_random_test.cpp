// Learning thousands of random words through the tracker must keep the word list in its
// layout and hold exactly the words that a plain sorted set accepts.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/dictionary_buffer.h"
#include "engine/engine_state.h"
#include "engine/word_tracker.h"
#include "tests/engine/engine_fixture.h"

namespace qm::test {
namespace {

// The word list's invariants: newline before every word, no empty word, strictly ascending
// byte order, textLength within bounds and a zero byte at textLength.
::testing::AssertionResult holdsInvariants(const DictionaryBuffer* list) {
  if (list->textLength > kMaxTextLength) return ::testing::AssertionFailure() << "too long";
  if (list->text[list->textLength] != 0) return ::testing::AssertionFailure() << "no zero end";
  std::string t(list->text, list->textLength);
  if (t.find('\0') != std::string::npos) return ::testing::AssertionFailure() << "zero inside";
  if (!t.empty() && t[0] != '\n') return ::testing::AssertionFailure() << "no leading newline";
  std::string previous;
  size_t i = 0;
  bool first = true;
  while (i < t.size()) {
    size_t next = t.find('\n', i + 1);
    if (next == std::string::npos) next = t.size();
    std::string w = t.substr(i + 1, next - i - 1);
    if (w.empty()) return ::testing::AssertionFailure() << "empty word at " << i;
    if (!first && !(previous < w)) {  // std::string compares char_traits<char>: unsigned bytes
      return ::testing::AssertionFailure() << "order: " << previous << " before " << w;
    }
    previous = w;
    first = false;
    i = next;
  }
  return ::testing::AssertionSuccess();
}

// The plain model of learning.
struct Reference {
  std::set<std::string> words;
  size_t textLength = 0;

  bool covered(const std::string& w) const {
    auto it = words.lower_bound(w);
    return it != words.end() && it->compare(0, w.size(), w) == 0;
  }
  bool learn(const std::string& w) {
    if (static_cast<long>(w.size()) < engineState.settings.minWordLength) return false;
    if (textLength + w.size() + 1 > static_cast<size_t>(kMaxTextLength)) return false;
    if (covered(w)) return false;
    words.insert(w);
    textLength += w.size() + 1;
    return true;
  }
};

class EngineLearningRandom : public EngineTest {};

TEST_F(EngineLearningRandom, MatchesASortedSet) {
  std::mt19937 rng(20240611);
  // A small alphabet makes shared prefixes and case variants common.
  const std::string alphabet = "abcdeABCDE_19z";
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  auto randomWord = [&](int length) {
    std::string w;
    for (int i = 0; i < length; ++i) w += alphabet[pick(static_cast<int>(alphabet.size()))];
    return w;
  };

  for (int16_t lead : {int16_t(1), int16_t(0)}) {
    SCOPED_TRACE(lead);
    resetEngineStateForTest();
    engineState.settings.leadCharCase = lead;
    engineState.settings.minWordLength = 3;
    Reference ref;
    std::vector<std::string> typed;
    bool refused = false;
    for (int n = 0; n < 6000; ++n) {
      std::string w;
      int kind = typed.empty() ? 0 : pick(5);
      if (kind == 0) {
        w = randomWord(1 + pick(59));
      } else {
        const std::string& old = typed[static_cast<size_t>(pick(static_cast<int>(typed.size())))];
        if (kind == 1) {  // a case variant
          w = old;
          for (char& c : w) {
            if (pick(3) == 0) c = flipCase(c);
          }
        } else if (kind == 2) {  // a prefix
          w = old.substr(0, static_cast<size_t>(1 + pick(static_cast<int>(old.size()))));
        } else if (kind == 3) {  // a longer word
          w = (old + randomWord(1 + pick(8))).substr(0, 59);
        } else {  // the same word again
          w = old;
        }
      }
      typed.push_back(w);
      // Type it, sometimes with a slip put right by Backspace, and end it with a blank.
      int slip = pick(4) == 0 ? pick(static_cast<int>(w.size()) + 1) : -1;
      for (int i = 0; i < static_cast<int>(w.size()); ++i) {
        if (i == slip) {
          trackKey(engineState, TrackerEvent::Char, 'x');
          trackKey(engineState, TrackerEvent::Char, BackspaceChar);
        }
        trackKey(engineState, TrackerEvent::Char,
                 static_cast<unsigned char>(w[static_cast<size_t>(i)]));
      }
      trackKey(engineState, TrackerEvent::Char, ' ');

      size_t before = ref.words.size();
      bool accepted = ref.learn(w);
      if (!accepted && static_cast<long>(w.size()) >= engineState.settings.minWordLength &&
          !ref.covered(w)) {
        refused = true;
      }
      ASSERT_EQ(ref.words.size(), before + (accepted ? 1 : 0));
      ASSERT_EQ(engineState.mainWordList->textLength, ref.textLength) << "after " << w;
      if (n % 500 == 0) {
        ASSERT_TRUE(holdsInvariants(engineState.mainWordList));
      }
    }
    ASSERT_TRUE(holdsInvariants(engineState.mainWordList));
    EXPECT_GT(ref.words.size(), 1000u);
    EXPECT_EQ(words(), std::vector<std::string>(ref.words.begin(), ref.words.end()));
    EXPECT_TRUE(refused) << "the run should fill the list";
    EXPECT_EQ(messages.size(), refused ? 1u : 0u);
  }
}

}  // namespace
}  // namespace qm::test
