// The added dictionary list: adding dictionary and text files, the names it keeps, removing
// them again, and subtractFile.
#include "dictionary/added_dictionary_list.h"
#include "dictionary/dictionary_state.h"
#include "dictionary/work_buffer.h"
#include "engine/engine_state.h"
#include "tests/dictionary/test_support.h"

namespace qm::test {
namespace {

class DictionaryAddedList : public DictionaryTestBase {
 protected:
  void SetUp() override {
    DictionaryTestBase::SetUp();
    list_ = makeList("\nalpha\nomega");
    added_.setWordList(list_.get());
  }
  // Writes a dictionary file holding `entries` and returns its path.
  std::string dictionary(const std::string& name, const std::vector<std::string>& entries) {
    writeFile(path(name), newDictionaryFile(listOf(entries)));
    return path(name);
  }
  std::vector<std::string> words() const { return entriesOf(textOf(*list_)); }

  ListPtr list_;
  AddedDictionaryList added_;
};

TEST_F(DictionaryAddedList, AddingADictionaryMergesAndRecordsIt) {
  std::string d = dictionary("d.qmd", {"beta", "gamma"});
  EXPECT_EQ(0, added_.addDictionaryFile(d.c_str()));
  EXPECT_EQ(0, added_.addDictionaryFile(d.c_str()));  // twice: as after the first time
  EXPECT_EQ((std::vector<std::string>{"alpha", "beta", "gamma", "omega"}), words());
  EXPECT_EQ(1, added_.count);
  EXPECT_EQ(0, added_.findDictionary(d.c_str()));
  char name[kPathSize];
  added_.dictionaryNameAt(0, name);
  EXPECT_EQ(d, name);
  added_.dictionaryNameAt(1, name);
  EXPECT_STREQ("", name);
  added_.dictionaryNameAt(-1, name);
  EXPECT_STREQ("", name);
}

TEST_F(DictionaryAddedList, AfterTwentyThreeNamesWordsAreMergedButNotRecorded) {
  for (int i = 0; i < 24; ++i) {
    std::string d = dictionary("d" + std::to_string(i) + ".qmd", {"w" + std::to_string(100 + i)});
    EXPECT_EQ(0, added_.addDictionaryFile(d.c_str()));
  }
  EXPECT_EQ(23, added_.count);
  EXPECT_EQ(22, added_.findDictionary(path("d22.qmd").c_str()));
  EXPECT_EQ(-1, added_.findDictionary(path("d23.qmd").c_str()));
  EXPECT_EQ(26u, words().size());  // alpha, omega and all 24
  EXPECT_TRUE(shownMessages.empty());
}

TEST_F(DictionaryAddedList, AddingATextFileHarvestsItWithoutARecord) {
  engineState.settings.minWordLength = 4;
  writeFile(path("notes.txt"), "the quick brown fox jumps");
  EXPECT_EQ(0, added_.addDictionaryFile(path("notes.txt").c_str()));
  EXPECT_EQ((std::vector<std::string>{"alpha", "brown", "jumps", "omega", "quick"}), words());
  EXPECT_EQ(0, added_.count);
  // A text file that cannot be opened: the message, nothing merged, still 0.
  EXPECT_EQ(0, added_.addDictionaryFile(path("missing.txt").c_str()));
  EXPECT_EQ(std::vector<std::string>{"Cannot open file " + path("missing.txt").substr(0, 58)},
            shownMessages);
  EXPECT_EQ(5u, words().size());
}

TEST_F(DictionaryAddedList, FailuresOfAnAdd) {
  // No work memory for a text file: 1, no message.
  writeFile(path("notes.txt"), "something here");
  failWorkBuffersAfter(0);
  EXPECT_EQ(1, added_.addDictionaryFile(path("notes.txt").c_str()));
  EXPECT_TRUE(shownMessages.empty());
  // A dictionary file whose merge fails is recorded all the same.
  std::string d = dictionary("d.qmd", {"beta"});
  EXPECT_EQ(1, added_.addDictionaryFile(d.c_str()));
  failWorkBuffersAfter(-1);
  EXPECT_EQ(std::vector<std::string>{"Memory Allocation Error"}, shownMessages);
  EXPECT_EQ(1, added_.count);
  EXPECT_EQ((std::vector<std::string>{"alpha", "omega"}), words());
  // Without a word list nothing can be added.
  AddedDictionaryList detached;
  EXPECT_EQ(1, detached.addDictionaryFile(d.c_str()));
  EXPECT_EQ(0, detached.count);
}

TEST_F(DictionaryAddedList, NamesCompareWithoutCaseOfAsciiLettersOnly) {
  added_.recordName("C:\\DICT\\A.QMD");
  added_.recordName("caf\xC9.qmd");
  EXPECT_EQ(0, added_.findDictionary("c:\\dict\\a.qmd"));
  EXPECT_EQ(1, added_.findDictionary("caf\xC9.QMD"));
  EXPECT_EQ(-1, added_.findDictionary("caf\xE9.qmd"));  // not an ASCII letter
  EXPECT_EQ(-1, added_.findDictionary("c:\\dict\\a.qm"));
  added_.recordName("c:\\dict\\A.qmd");  // already there
  added_.recordName(std::string(81, 'n').c_str());  // longer than a path may be
  EXPECT_EQ(2, added_.count);
}

TEST_F(DictionaryAddedList, RemovingSubtractsAndKeepsTheOrder) {
  std::string a = dictionary("a.qmd", {"alpha", "apple"});
  std::string b = dictionary("b.qmd", {"banana"});
  std::string c = dictionary("c.qmd", {"cherry"});
  for (const std::string& d : {a, b, c}) ASSERT_EQ(0, added_.addDictionaryFile(d.c_str()));
  for (int16_t index : {int16_t{-1}, int16_t{3}}) {
    added_.removeDictionaryAt(index);
    EXPECT_EQ(3, added_.count);
  }
  added_.removeDictionaryNamed(path("other.qmd").c_str());
  EXPECT_EQ(3, added_.count);
  EXPECT_EQ(5u, words().size());

  added_.removeDictionaryAt(0);
  EXPECT_EQ(2, added_.count);
  EXPECT_EQ(0, added_.findDictionary(b.c_str()));
  EXPECT_EQ(1, added_.findDictionary(c.c_str()));
  // alpha was there before a.qmd was added; it goes with it.
  EXPECT_EQ((std::vector<std::string>{"banana", "cherry", "omega"}), words());

  added_.removeDictionaryNamed(path("C.QMD").c_str());
  EXPECT_EQ(1, added_.count);
  EXPECT_EQ((std::vector<std::string>{"banana", "omega"}), words());
}

TEST_F(DictionaryAddedList, ANameWhoseFileVanishedIsDroppedAllTheSame) {
  std::string d = dictionary("d.qmd", {"beta"});
  ASSERT_EQ(0, added_.addDictionaryFile(d.c_str()));
  std::remove(d.c_str());
  added_.removeDictionaryAt(0);
  EXPECT_EQ(0, added_.count);
  EXPECT_EQ((std::vector<std::string>{"alpha", "beta", "omega"}), words());
  EXPECT_EQ(std::vector<std::string>{"Cannot open file " + d.substr(0, 58)}, shownMessages);
}

TEST_F(DictionaryAddedList, SubtractFile) {
  engineState.settings.minWordLength = 3;
  ListPtr list = makeList("\nant\ncat\ndog\nthe");
  writeFile(path("t.txt"), "the cat");
  EXPECT_EQ(0, subtractFile(list.get(), path("t.txt").c_str()));
  EXPECT_EQ("\nant\ndog", textOf(*list));
  std::string d = dictionary("d.qmd", {"ant", "zebra"});
  EXPECT_EQ(0, subtractFile(list.get(), d.c_str()));
  EXPECT_EQ("\ndog", textOf(*list));
  EXPECT_EQ(1, subtractFile(list.get(), path("missing").c_str()));
  EXPECT_EQ("\ndog", textOf(*list));
  EXPECT_EQ(1u, shownMessages.size());
  failWorkBuffersAfter(0);
  EXPECT_EQ(1, subtractFile(list.get(), path("t.txt").c_str()));
  EXPECT_EQ("\ndog", textOf(*list));
}

TEST_F(DictionaryAddedList, TheProgramListResets) {
  dictionaryState.addedDictionaryList.setWordList(list_.get());
  dictionaryState.addedDictionaryList.recordName("x.qmd");
  resetDictionaryState();
  EXPECT_EQ(0, dictionaryState.addedDictionaryList.count);
  EXPECT_EQ(nullptr, dictionaryState.addedDictionaryList.wordList);
  EXPECT_EQ(-1, dictionaryState.addedDictionaryList.findDictionary("x.qmd"));
}

}  // namespace
}  // namespace qm::test
