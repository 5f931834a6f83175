// The harvest against the plain byte-at-a-time harvest it replaced (harvest_reference.cpp):
// the same list, length, result and messages for texts that probe each of its rules, and for
// random texts.
#include <random>

#include "dictionary/word_harvest.h"
#include "tests/dictionary/harvest_reference.h"
#include "tests/dictionary/test_support.h"

namespace qm::test {
namespace {

using DictionaryHarvestReference = DictionaryTestBase;

struct Outcome {
  int16_t result;
  std::string list;  // the output up to and with its terminator
  uint16_t length;
  std::vector<std::string> messages;
};

using HarvestFunction = int16_t (*)(const char*, char*, uint16_t*, int16_t);

Outcome outcome(HarvestFunction harvest, const std::string& file, int16_t minimum) {
  std::vector<char> out(kTextCapacity, '?');
  shownMessages.clear();
  Outcome o;
  o.length = 777;
  o.result = harvest(file.c_str(), out.data(), &o.length, minimum);
  o.list.assign(out.data(), std::min<size_t>(o.length + 1u, out.size()));
  o.messages = shownMessages;
  return o;
}

::testing::AssertionResult sameAsReference(const std::string& file, int16_t minimum) {
  Outcome want = outcome(referenceHarvestWords, file, minimum);
  Outcome got = outcome(harvestWords, file, minimum);
  if (got.result != want.result || got.length != want.length || got.list != want.list ||
      got.messages != want.messages) {
    return ::testing::AssertionFailure()
           << "result " << got.result << "/" << want.result << ", length " << got.length << "/"
           << want.length << ", lists " << (got.list == want.list ? "equal" : "differ") << ", "
           << got.messages.size() << "/" << want.messages.size() << " messages";
  }
  return ::testing::AssertionSuccess();
}

// "b00000000 ", "b00000001 ", ...: distinct 9-letter words of 10 bytes each.
std::string numbered(int from, int count, char lead = 'b') {
  std::string text;
  char word[16];
  for (int k = from; k < from + count; ++k) {
    std::snprintf(word, sizeof word, "%c%08d ", lead, k);
    text += word;
  }
  return text;
}

TEST_F(DictionaryHarvestReference, EveryRuleAsBefore) {
  const std::string a59(59, 'a'), c59(59, 'c');
  // The first read ends at byte kHarvestReadSize: runs and breaks placed across it, after a
  // few words repeated (so that the list stays short and every word can show).
  auto atReadEnd = [](const std::string& across) {
    const size_t readEnd = kHarvestReadSize;
    std::string text;
    while (text.size() + 1000 < readEnd - 3) text += numbered(0, 100);
    text += std::string(readEnd - 3 - text.size(), ' ');
    return text + across + " tail";
  };
  struct Case {
    const char* what;
    std::string text;
    int16_t minimum;
  };
  const Case cases[] = {
      {"words and breaks", std::string("The quick brown_fox 42 x\0y it's a-b e\tf\r\ng", 41), 1},
      {"59 characters kept, 60 and more dropped",
       a59 + " " + std::string(60, 'b') + " " + std::string(200, 'c') + " " + c59, 1},
      {"runs touching bytes of 128 and more", "caf\xe9 Stra\xc3\x9f" "e \xffx y\x80 ok", 1},
      {"minimum lengths", "a bb ccc dddd eeeee", 3},
      {"a minimum below one", "a bb ccc", -4},
      {"empty text", "", 1},
      {"only breaks", " ,.\n\xe9 ", 1},
      {"a word at the very end", "one two", 1},
      {"a byte of 128 at the very end", "one two\xe9", 1},
      {"chunks of repeated words", numbered(0, 300) + numbered(0, 300) + numbered(0, 300), 2},
      // Past 59,940 bytes each chunk is folded in with joinBuf, which stops at its limit and
      // says so once per chunk; the first words in byte order stay.
      {"many distinct words", numbered(0, 20000, 'q') + numbered(0, 20000, 'b'), 2},
      // The first chunk is kept whole up to 59,999 bytes; the next fold cuts it, even when
      // that chunk only repeats its words.
      {"a first chunk past the limit",
       "zz " + numbered(0, 5989) + std::string(59, 'q') + " " + numbered(0, 5989) +
           numbered(0, 5989),
       2},
      // A fold that ends at exactly 59,940 bytes because a 59-byte word does not fit leaves
      // room for a shorter word of a later chunk.
      {"a fold stopped by a word that does not fit",
       numbered(0, 5988) + numbered(0, 6) + a59 + " " + c59 + " ddddd " + numbered(0, 5982) +
           "ddddd " + numbered(0, 100),
       2},
      {"a word across a read", atReadEnd("abcdef"), 1},
      {"a dropped run across a read", atReadEnd(std::string(100, 'x')), 1},
      {"a byte of 128 just after a read", atReadEnd("abc\xe9" "def"), 1},
      {"a byte of 128 just before a read", atReadEnd("ab\xe9" "cdef"), 1},
  };
  for (const Case& c : cases) {
    writeFile(path("t.txt"), c.text);
    EXPECT_TRUE(sameAsReference(path("t.txt"), c.minimum)) << c.what;
  }
}

TEST_F(DictionaryHarvestReference, RandomTextsAsBefore) {
  std::mt19937 rng(20261222);
  const std::string few = "abcXY_7";
  const std::string all = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_";
  const std::string breaks = std::string(" \n.-\xe9\xc3\x80\xff", 8) + std::string(1, '\0');
  for (int round = 0; round < 24; ++round) {
    const std::string& letters = round % 2 == 0 ? few : all;
    std::vector<std::string> vocabulary(round % 2 == 0 ? 2000 : 40000);
    for (std::string& w : vocabulary) {
      int length = 1 + static_cast<int>(rng() % (rng() % 7 == 0 ? 70 : 12));
      for (int j = 0; j < length; ++j) w += letters[rng() % letters.size()];
    }
    size_t size = round % 8 == 7 ? 1200000 : 20000 + rng() % 300000;  // reads end inside
    std::string text;
    while (text.size() < size) {
      text += vocabulary[rng() % vocabulary.size()];
      for (unsigned j = 0; j <= rng() % 2; ++j) {
        text += breaks[rng() % (rng() % 4 == 0 ? breaks.size() : 2)];
      }
    }
    text.resize(text.size() - rng() % 3);  // sometimes ending inside a word
    writeFile(path("t.txt"), text);
    auto minimum = static_cast<int16_t>(static_cast<int>(rng() % 11) - 1);
    EXPECT_TRUE(sameAsReference(path("t.txt"), minimum)) << "round " << round;
  }
}

}  // namespace
}  // namespace qm::test
