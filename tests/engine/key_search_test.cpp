#include "engine/key_search.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

namespace qm::test {
namespace {

// The position findKey reports, or -1.
long find(const std::string& text, const std::string& key) {
  const char* hit = findKey(text.data(), text.size(), key.data(), key.size());
  return hit == nullptr ? -1 : static_cast<long>(hit - text.data());
}

TEST(EngineKeySearch, FirstOccurrence) {
  const std::string list = "\napple\napricot\nbanana\nbandana\nbandanas";
  struct Case {
    const char* key;
    long at;
  };
  const Case cases[] = {
      {"\na", 0},  {"\nap", 0},     {"\napr", 6},    {"\nb", 14}, {"\nbanda", 21},
      {"\nbx", -1}, {"ple", 3},     {"\nbandanas", 29}, {"\nbandanass", -1}, {"\n", 0},
      {"s", 37},   {"\nA", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(find(list, c.key), c.at) << c.key;
  EXPECT_EQ(find("", "\na"), -1);
  EXPECT_EQ(find("\na", "\nab"), -1);
}

// The vector path handles 16 positions at a time; every length and placement of a key near
// the ends of the text must give what a plain search gives.
TEST(EngineKeySearch, AgreesWithAPlainSearch) {
  std::mt19937 rng(7);
  const std::string letters = "\nab";
  for (int round = 0; round < 20000; ++round) {
    std::string text(rng() % 70, ' ');
    for (char& c : text) c = letters[rng() % letters.size()];
    std::string key(1 + rng() % 6, ' ');
    for (char& c : key) c = letters[rng() % letters.size()];
    const void* plain = memmem(text.data(), text.size(), key.data(), key.size());
    long expected = plain == nullptr ? -1 : static_cast<const char*>(plain) - text.data();
    ASSERT_EQ(find(text, key), expected) << round;
  }
}

}  // namespace
}  // namespace qm::test
