// Harvesting the words of text files: the word rule, lengths, chunks, limits and failures.
#include <set>

#include "dictionary/word_harvest.h"
#include "dictionary/work_buffer.h"
#include "tests/dictionary/test_support.h"

namespace qm::test {
namespace {

using DictionaryHarvest = DictionaryTestBase;

struct Harvest {
  int16_t result;
  std::string list;
  uint16_t length;
};

Harvest harvest(const std::string& file, int16_t minimum) {
  std::vector<char> out(kTextCapacity, '?');
  Harvest h;
  h.length = 777;
  h.result = harvestWords(file.c_str(), out.data(), &h.length, minimum);
  h.list = std::string(out.data());
  return h;
}

TEST_F(DictionaryHarvest, WordsOfAText) {
  struct Case {
    const char* what;
    std::string text;
    int16_t minimum;
    std::vector<std::string> expected;
  };
  std::string repeated;
  for (int i = 0; i < 100; ++i) repeated += "again ";
  const Case cases[] = {
      {"sorted, case counts", "Hello, world! hello_world 42x", 3,
       {"42x", "Hello", "hello_world", "world"}},
      {"The and the are two words", "the The the THE", 3, {"THE", "The", "the"}},
      {"a repeated word appears once", repeated, 3, {"again"}},
      {"a run touching a byte above 127 is no word", "caf\xE9 na\xEFvet\xE9 plain", 3,
       {"plain"}},
      {"... in UTF-8 too", "Gr\xC3\xB6\xC3\x9F" "e Stra\xC3\x9F" "enbahn ok_", 2, {"ok_"}},
      {"... on either side only", "\xE9tude d\xE9" "but mid\xA0 \xA0 next", 3, {"next"}},
      {"59 characters are kept", std::string(59, 'k'), 3, {std::string(59, 'k')}},
      {"60 characters are dropped, not cut", std::string(60, 'd') + " ok_", 3, {"ok_"}},
      {"far longer ones too", std::string(500, 'd') + " ok_", 3, {"ok_"}},
      {"a word at the very end", "first last", 4, {"first", "last"}},
      {"line ends and tabs are delimiters", "one\r\ntwo\tsix\nten\r", 3,
       {"one", "six", "ten", "two"}},
      {"punctuation, apostrophes and hyphens split", "don't re-use x", 2, {"don", "re", "use"}},
      {"zero bytes split", std::string("ab\0cd", 5), 2, {"ab", "cd"}},
      {"shorter words are dropped", "a bb ccc dddd", 3, {"ccc", "dddd"}},
      {"an empty file", "", 2, {}},
      {"no word long enough", "a b c", 2, {}},
  };
  for (const Case& c : cases) {
    writeFile(path("t.txt"), c.text);
    Harvest h = harvest(path("t.txt"), c.minimum);
    EXPECT_EQ(0, h.result) << c.what;
    EXPECT_EQ(listOf(c.expected), h.list) << c.what;
    EXPECT_EQ(h.list.size(), h.length) << c.what;
  }
  EXPECT_TRUE(shownMessages.empty());
}

TEST_F(DictionaryHarvest, ManyChunksGiveTheSameListAsOne) {
  // Over 200,000 bytes of accepted words, few of them distinct.
  std::vector<std::string> words = manyWords(300, 12, 'w');
  std::string text;
  for (int round = 0; round < 60; ++round) {
    for (size_t i = 0; i < words.size(); ++i) text += words[(i * 7 + round) % words.size()] + " ";
  }
  ASSERT_GT(text.size(), 200000u);
  writeFile(path("big.txt"), text);
  writeFile(path("small.txt"), text.substr(0, 300 * 13 * 2));
  Harvest big = harvest(path("big.txt"), 9);
  Harvest small = harvest(path("small.txt"), 9);
  EXPECT_EQ(0, big.result);
  EXPECT_EQ(listOf(words), big.list);
  EXPECT_EQ(small.list, big.list);
  EXPECT_TRUE(shownMessages.empty());
}

TEST_F(DictionaryHarvest, PastTheLimitTheFirstWordsAreKept) {
  // 12,000 distinct words of 9 letters, about 120,000 bytes, in no order.
  std::vector<std::string> words = manyWords(12000, 9, 'q');
  std::string text;
  for (size_t i = 0; i < words.size(); ++i) text += words[(i * 7919) % words.size()] + "\n";
  writeFile(path("t.txt"), text);
  Harvest h = harvest(path("t.txt"), 2);
  std::set<std::string> sorted(words.begin(), words.end());
  std::string expected;
  for (const std::string& w : sorted) {
    expected += "\n" + w;
    if (expected.size() > 59940) break;
  }
  EXPECT_EQ(0, h.result);
  EXPECT_TRUE(h.list == expected);
  EXPECT_LE(h.length, kMaxTextLength);
  ASSERT_FALSE(shownMessages.empty());
  for (const std::string& m : shownMessages) EXPECT_EQ("Quillmate Buffer Full in joinBuf", m);
}

TEST_F(DictionaryHarvest, AFileThatCannotBeOpened) {
  Harvest h = harvest(path("missing.txt"), 3);
  EXPECT_EQ(1, h.result);
  EXPECT_EQ("", h.list);
  EXPECT_EQ(0, h.length);
  EXPECT_EQ(std::vector<std::string>{"Cannot open file " + path("missing.txt").substr(0, 58)},
            shownMessages);
}

TEST_F(DictionaryHarvest, AReadErrorGivesSixteen) {
  // A regular file whose every read fails: this process's memory from address 0, never mapped.
  Harvest h = harvest("/proc/self/mem", 3);
  EXPECT_EQ(16, h.result);
  EXPECT_EQ("", h.list);
  // What is no regular file is not read at all: it might never end.
  for (const std::string& special : {dir(), std::string("/dev/zero")}) {
    shownMessages.clear();
    h = harvest(special, 3);
    EXPECT_EQ(1, h.result) << special;
    EXPECT_EQ(std::vector<std::string>{"Cannot open file " + special.substr(0, 58)}, shownMessages);
  }
}

TEST_F(DictionaryHarvest, WithoutMemoryTheOutputIsEmpty) {
  writeFile(path("t.txt"), "plenty of words here");
  for (int successes = 0; successes < 6; ++successes) {  // each of the buffers it obtains
    shownMessages.clear();
    failWorkBuffersAfter(successes);
    Harvest h = harvest(path("t.txt"), 2);
    failWorkBuffersAfter(-1);
    EXPECT_EQ(1, h.result);
    EXPECT_EQ("", h.list);
    EXPECT_EQ(0, h.length);
    EXPECT_EQ(std::vector<std::string>{"Memory Allocation Error"}, shownMessages);
  }
}

TEST_F(DictionaryHarvest, SortUniqueWords) {
  const char* words[] = {"pear", "Apple", "pear", "apple", "pea"};
  char out[64];
  uint16_t length = 0;
  sortUniqueWords(words, 5, out, &length);
  EXPECT_EQ("\nApple\napple\npea\npear", std::string(out));
  EXPECT_EQ(21, length);
  sortUniqueWords(words, 0, out, &length);
  EXPECT_EQ(0, out[0]);
  EXPECT_EQ(0, length);
}

}  // namespace
}  // namespace qm::test
