#include "engine/candidate_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/engine_state.h"
#include "engine/prefix_matcher.h"
#include "engine/word_tracker.h"
#include "tests/engine/engine_fixture.h"

namespace qm::test {
namespace {

using Texts = std::vector<std::string>;

class EngineCandidateList : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    setWords({"Apple", "Apricot", "apple", "apply", "banana"});
  }
  // Types `prefix` as a new word and builds the list.
  void buildFor(const std::string& prefix) {
    resetPrefixMatcherState(engineState);
    for (char c : prefix) trackKey(engineState, TrackerEvent::Char, c);
    buildCandidates(engineState);
  }
  Texts entries() const {
    Texts out;
    for (int16_t i = 0; i < engineState.candidateList.entryCount; ++i)
      out.push_back(entryText(engineState.candidateList, i));
    return out;
  }
  Texts suffixes() const {
    Texts out;
    for (int16_t i = 0; i < engineState.candidateList.entryCount; ++i)
      out.push_back(suffixToType(engineState, i));
    return out;
  }
  // n words "<stem>" + two letters, in byte order.
  static std::vector<std::string> manyWords(const std::string& stem, int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back(stem + char('a' + i / 26) + char('a' + i % 26));
    return out;
  }
};

TEST_F(EngineCandidateList, MergesBothCasesOfTheFirstLetter) {
  struct Case {
    const char* name;
    int16_t leadCharCase;
    const char* typed;
    Texts entries;
    Texts suffixes;
  };
  const Case cases[] = {
      {"case off, ap", 1, "ap", {"A apple", "B apply"}, {"ple", "ply"}},
      {"case on, ap", 0, "ap", {"A apple", "B apply", "C Apricot"}, {"ple", "ply", "ricot"}},
      {"case on, Ap", 0, "Ap", {"A Apple", "B apply", "C Apricot"}, {"ple", "ply", "ricot"}},
      {"case on, b", 0, "b", {"A banana"}, {"anana"}},
      {"no match, bx", 0, "bx", {}, {}},
      {"whole word typed", 1, "apple", {"A apple"}, {""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engineState.settings.leadCharCase = c.leadCharCase;
    buildFor(c.typed);
    EXPECT_EQ(engineState.candidateList.keyLengthAtBuild,
              static_cast<int16_t>(std::strlen(c.typed) + 1));
    EXPECT_EQ(entries(), c.entries);
    EXPECT_EQ(suffixes(), c.suffixes);
  }
}

TEST_F(EngineCandidateList, FirstCharacterWithoutCaseListsEachWordOnce) {
  engineState.settings.leadCharCase = 0;
  setWords({"1st", "1th", "2nd"});
  buildFor("1");
  EXPECT_EQ(entries(), (Texts{"A 1st", "B 1th"}));
}

TEST_F(EngineCandidateList, IndexWithoutAnEntryIsEmpty) {
  buildFor("ap");
  ASSERT_EQ(engineState.candidateList.entryCount, 2);
  for (int16_t i : {int16_t(-1), int16_t(2), int16_t(40), int16_t(-32768)}) {
    EXPECT_STREQ(entryText(engineState.candidateList, i), "") << i;
    EXPECT_STREQ(suffixToType(engineState, i), "") << i;
  }
}

TEST_F(EngineCandidateList, LimitsOfTheBuild) {
  struct Case {
    const char* name;
    std::vector<std::string> words;
    int16_t entryCount;
    char lastLabel;
  };
  const Case cases[] = {
      {"40 of 60 five-letter words", manyWords("abc", 60), 40, 'h'},
      {"nine-letter words stop at 348 bytes", manyWords("abcdefg", 60), 29, ']'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setWords(c.words);
    buildFor("ab");
    EXPECT_EQ(engineState.candidateList.entryCount, c.entryCount);
    EXPECT_EQ(entryText(engineState.candidateList, static_cast<int16_t>(c.entryCount - 1))[0],
              c.lastLabel);
  }
  setWords(manyWords("abc", 60));
  buildFor("ab");
  std::string labels;
  for (int16_t i = 0; i < 40; ++i) labels += entryText(engineState.candidateList, i)[0];
  EXPECT_EQ(labels, "ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefgh");
  EXPECT_STREQ(entryText(engineState.candidateList, 26), "[ abcba");
}

TEST_F(EngineCandidateList, LetterPlusPlusPicksTheLastShownEntry) {
  setWords({"apple", "apply", "apricot"});
  engineState.settings.letterPlusPlus = 1;
  struct Case {
    int16_t popupItemLimit;
    int16_t index;
    const char* suffix;
  };
  const Case cases[] = {
      {5, 7, "ricot"}, {2, 7, "ply"}, {5, 1, "ply"}, {1, 0, "ple"}, {5, -1, ""},
  };
  buildFor("ap");
  for (const Case& c : cases) {
    setPopupItemLimit(list(), c.popupItemLimit);
    EXPECT_STREQ(suffixToType(engineState, c.index), c.suffix)
        << "limit " << c.popupItemLimit << " index " << c.index;
  }
  engineState.settings.letterPlusPlus = 0;
  EXPECT_STREQ(suffixToType(engineState, 7), "");
  EXPECT_STREQ(suffixToType(engineState, 3), "");

  engineState.settings.letterPlusPlus = 1;
  buildFor("zz");  // no entries at all
  EXPECT_STREQ(suffixToType(engineState, 3), "");
}

TEST_F(EngineCandidateList, KeepsItsCopiesWhenTheListChanges) {
  buildFor("ap");
  setWords({"zzz"});
  trackKey(engineState, TrackerEvent::Char, 'x');
  EXPECT_EQ(entries(), (Texts{"A apple", "B apply"}));
  EXPECT_STREQ(suffixToType(engineState, 1), "ply");
}

// Words longer than a work area come only from dictionary files; they are cut to 61
// characters, and a long last entry still fits in labelText.
TEST_F(EngineCandidateList, LongWordsAreCutAndNeverOverrun) {
  const std::string longWord = "ab" + std::string(198, 'x');  // 200 bytes
  std::vector<std::string> words = manyWords("abcdefg", 28);  // 28 entries of 12 bytes: 336
  words.push_back(longWord);
  for (int16_t leadCase : {int16_t(1), int16_t(0)}) {
    SCOPED_TRACE(leadCase);
    engineState.settings.leadCharCase = leadCase;
    setWords(words);
    std::memset(engineState.candidateList.labelText, '#',
                sizeof engineState.candidateList.labelText);
    buildFor("ab");
    ASSERT_EQ(engineState.candidateList.entryCount, 29);
    EXPECT_EQ(engineState.candidateList.entryOffsets[28], 336);
    std::string last = entryText(engineState.candidateList, 28);
    EXPECT_EQ(last, "] " + longWord.substr(0, 61));
    EXPECT_EQ(std::string(suffixToType(engineState, 28)), longWord.substr(2, 59));
    EXPECT_LE(336 + last.size() + 1, sizeof engineState.candidateList.labelText);
  }
  // The worst case: an entry begun at byte 340 with a cut word ends inside labelText.
  EXPECT_GE(sizeof engineState.candidateList.labelText, 340u + 3u + 61u);
}

TEST_F(EngineCandidateList, LongerPrefixGivesASubsetInOrder) {
  engineState.settings.leadCharCase = 0;
  setWords({"Cab", "Cable", "Cabling", "cab", "cabaret", "cabin", "cable", "cabled", "cabling"});
  Texts previous;
  for (const char* prefix : {"c", "ca", "cab", "cabl", "cabli"}) {
    buildFor(prefix);
    Texts words;
    for (const std::string& e : entries()) words.push_back(e.substr(2));
    if (!previous.empty()) {
      size_t j = 0;
      for (const std::string& w : words) {
        while (j < previous.size() && previous[j] != w) ++j;
        EXPECT_LT(j, previous.size()) << prefix << ": " << w;
      }
    }
    previous = words;
  }
  EXPECT_EQ(previous, (Texts{"cabling"}));
}

}  // namespace
}  // namespace qm::test
