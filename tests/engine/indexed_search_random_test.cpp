// The key index must never change what a search finds. Two engines take the same keys and
// the same edits: one over a list that keeps its index, one over a copy whose index is
// dropped, so that every search there scans the whole text. After every key both must hold
// the same matchers and the same text, over sorted texts, texts in any order with empty and
// repeated entries and odd bytes, and texts rewritten or added to along the way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/dictionary_buffer.h"
#include "engine/engine_state.h"
#include "engine/key_index.h"
#include "engine/prefix_matcher.h"
#include "engine/word_tracker.h"
#include "tests/engine/engine_fixture.h"
#include "tests/word_list_text.h"

namespace qm::test {
namespace {

// One engine's program-wide state, put in place around each step.
struct Engine {
  DictionaryBuffer* list = nullptr;
  PrefixMatcher exact, flipped;
  int16_t fullReported = 0;
  bool scans = false;  // the copy whose searches read the whole text

  template <typename Step>
  void run(Step step) {
    DictionaryBuffer* saved = engineState.mainWordList;
    engineState.mainWordList = list;
    engineState.exactMatcher = exact;
    engineState.flippedMatcher = flipped;
    engineState.bufferFullReported = fullReported;
    step();
    exact = engineState.exactMatcher;
    flipped = engineState.flippedMatcher;
    fullReported = engineState.bufferFullReported;
    engineState.mainWordList = saved;
  }
  void setWords(const std::string& text) {
    ASSERT_TRUE(setText(list, text.data(), text.size()));
    if (scans) dropKeyIndex(list);
    reset(&exact);
    reset(&flipped);
  }
};

::testing::AssertionResult sameMatcher(const PrefixMatcher& a, const PrefixMatcher& b) {
  if (a.matchOffset != b.matchOffset || a.keyLength != b.keyLength || a.found != b.found ||
      std::memcmp(a.key, b.key, sizeof a.key) != 0) {
    return ::testing::AssertionFailure()
           << "offset " << a.matchOffset << "/" << b.matchOffset << " length " << a.keyLength
           << "/" << b.keyLength << " found " << a.found << "/" << b.found << " key \""
           << std::string(a.key + 1) << "\"/\"" << std::string(b.key + 1) << "\"";
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult sameEngines(const Engine& indexed, const Engine& scanning) {
  const DictionaryBuffer* a = indexed.list;
  const DictionaryBuffer* b = scanning.list;
  if (a->textLength != b->textLength ||
      std::memcmp(a->text, b->text, a->textLength + 1u) != 0) {
    return ::testing::AssertionFailure() << "texts differ";
  }
  if (currentKeyIndex(a) == nullptr) return ::testing::AssertionFailure() << "index lost";
  if (currentKeyIndex(b) != nullptr) return ::testing::AssertionFailure() << "copy indexed";
  auto exact = sameMatcher(indexed.exact, scanning.exact);
  if (!exact) return exact << " (exact)";
  auto flipped = sameMatcher(indexed.flipped, scanning.flipped);
  if (!flipped) return flipped << " (flipped)";
  return ::testing::AssertionSuccess();
}

class EngineIndexedSearch : public EngineTest {
 protected:
  std::mt19937 rng{20261222};
  Engine indexed, scanning;

  void SetUp() override {
    EngineTest::SetUp();
    indexed.list = createDictionaryBuffer();
    scanning.list = createDictionaryBuffer();
    scanning.scans = true;
    ASSERT_NE(indexed.list, nullptr);
    ASSERT_NE(scanning.list, nullptr);
  }
  void TearDown() override {
    releaseDictionaryBuffer(indexed.list);
    releaseDictionaryBuffer(scanning.list);
    EngineTest::TearDown();
  }

  int pick(int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); }
  std::string randomWord(const std::string& alphabet, int length) {
    std::string w;
    for (int i = 0; i < length; ++i) w += alphabet[static_cast<size_t>(pick(int(alphabet.size())))];
    return w;
  }

  void setWords(const std::string& text) {
    indexed.setWords(text);
    scanning.setWords(text);
  }
  template <typename Step>
  void both(Step step) {
    indexed.run(step);
    scanning.run(step);
  }
};

// What a list's text can be: what learning and the merges write, or anything a file held.
enum class Layout { Sorted, AnyOrder };

std::string layoutText(std::mt19937& rng, Layout layout, const std::vector<std::string>& words) {
  std::vector<std::string> entries = words;
  if (layout == Layout::Sorted) {
    std::sort(entries.begin(), entries.end());
    entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
    return wordListText(entries);
  }
  std::shuffle(entries.begin(), entries.end(), rng);
  for (int i = 0; i < 6; ++i) {
    entries.insert(entries.begin() + long(rng() % (entries.size() + 1)), "");
  }
  std::string text = wordListText(entries);
  switch (rng() % 3) {  // how the text begins and ends
    case 0: return text.substr(1);  // no newline before the first entry
    case 1: return text + "\n";     // an empty last entry
    default: return text;
  }
}

TEST_F(EngineIndexedSearch, FindsWhatAScanFinds) {
  // Few letters make long shared prefixes; the others test the byte classes the index lumps
  // together (blank, hyphen, bytes of 128 and above).
  const std::string letters = "abcAB_1";
  const std::string odd = " -\xe9\xff";
  for (int round = 0; round < 24; ++round) {
    Layout layout = round % 2 == 0 ? Layout::Sorted : Layout::AnyOrder;
    SCOPED_TRACE(::testing::Message() << "round " << round);
    engineState.settings.leadCharCase = static_cast<int16_t>(pick(2));
    engineState.settings.minWordLength = static_cast<int16_t>(2 + pick(3));
    std::vector<std::string> words;
    int count = round >= 22 ? 11000 : 50 + pick(400);  // the last two fill the list
    for (int i = 0; i < count; ++i) {
      std::string w = randomWord(letters, 1 + pick(8));
      if (layout == Layout::AnyOrder && pick(8) == 0) {
        w.insert(size_t(pick(int(w.size()))), 1, odd[size_t(pick(int(odd.size())))]);
      }
      words.push_back(w);
    }
    std::string text = layoutText(rng, layout, words);
    if (text.size() > size_t(kMaxTextLength)) text.resize(size_t(kMaxTextLength));
    setWords(text);

    for (int n = 0; n < 3000; ++n) {
      int what = pick(100);
      if (what < 70) {  // a word character
        char c = letters[size_t(pick(int(letters.size())))];
        both([&] { trackKey(engineState, TrackerEvent::Char, c); });
      } else if (what < 78) {
        both([&] { trackKey(engineState, TrackerEvent::Char, BackspaceChar); });
      } else if (what < 90) {  // the word ends: a blank, an arrow key or a byte above 127
        TrackerEvent event = pick(3) == 0 ? TrackerEvent::OtherKey : TrackerEvent::Char;
        both([&] { trackKey(engineState, event, ' '); });
      } else if (what < 93) {
        both([&] { trackKey(engineState, TrackerEvent::Escape, 0); });
      } else if (what < 98) {  // a phrase added with a fresh matcher, any bytes but zero
        std::string bytes = letters + odd + (layout == Layout::AnyOrder ? "\n" : "");
        std::string phrase = randomWord(bytes, 1 + pick(12));
        both([&] {
          PrefixMatcher m;
          reset(&m);
          insertWord(engineState.mainWordList, phrase.c_str(), &m);
        });
      } else if (what < 99) {  // a matcher pointing anywhere, as if fed over another text
        auto offset = static_cast<uint16_t>(pick(int(indexed.list->textLength) + 2));
        both([&] {
          feedString(engineState.mainWordList, "ab", &engineState.exactMatcher);
          engineState.exactMatcher.matchOffset = offset;
        });
      } else {  // a rewrite of the whole text
        std::string now(indexed.list->text, indexed.list->textLength);
        setWords(layout == Layout::Sorted ? now : now.substr(size_t(pick(int(now.size()) + 1))));
      }
      ASSERT_TRUE(sameEngines(indexed, scanning)) << "after step " << n;
      // Without empty entries an insertion leaves the index as tight as a new one.
      if (layout == Layout::Sorted && n % 25 == 0) {
        KeyIndex rebuilt;
        buildKeyIndex(indexed.list->text, indexed.list->textLength, &rebuilt);
        ASSERT_EQ(0, std::memcmp(&rebuilt, &indexed.list->keyIndex, sizeof rebuilt)) << n;
      }
    }
  }
}

}  // namespace
}  // namespace qm::test
