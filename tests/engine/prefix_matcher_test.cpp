#include "engine/prefix_matcher.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/engine/engine_fixture.h"

namespace qm::test {
namespace {

class EnginePrefixMatcher : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    setWords({"apple", "apricot", "banana"});  // newlines at 0, 6 and 14
    reset(&m);
  }
  PrefixMatcher m;
};

TEST_F(EnginePrefixMatcher, FollowsTypedCharactersForward) {
  struct Step {
    char c;
    int16_t found;
    uint16_t matchOffset;
    int16_t keyLength;
  };
  const Step steps[] = {
      {'a', 1, 0, 2},  // apple
      {'p', 1, 0, 3},
      {'r', 1, 6, 4},  // apricot
      {'x', 0, 6, 5},  // fails, offset stays
      {'y', 0, 6, 6},  // no search after a failure
  };
  for (const Step& s : steps) {
    feedChar(list(), s.c, &m);
    SCOPED_TRACE(std::string("after ") + s.c);
    EXPECT_EQ(m.found, s.found);
    EXPECT_EQ(m.matchOffset, s.matchOffset);
    EXPECT_EQ(m.keyLength, s.keyLength);
  }
  EXPECT_STREQ(m.key, "\naprxy");
}

TEST_F(EnginePrefixMatcher, OnlyWordBeginningsAndExactCaseMatch) {
  struct Case {
    const char* fed;
    int16_t found;
  };
  const Case cases[] = {
      {"A", 0},    // case counts
      {"p", 0},    // ple occurs inside apple, but not at a word's beginning
      {"b", 1},
      {"banana", 1},
      {"bananas", 0},
  };
  for (const Case& c : cases) {
    reset(&m);
    for (const char* p = c.fed; *p != 0; ++p) feedChar(list(), *p, &m);
    EXPECT_EQ(m.found, c.found) << c.fed;
  }
}

TEST_F(EnginePrefixMatcher, FeedStringStopsAfterFirstFailure) {
  struct Case {
    const char* s;
    int16_t found;
    uint16_t matchOffset;
    int16_t keyLength;
  };
  const Case cases[] = {
      {"apx", 0, 0, 4},
      {"apxyz", 0, 0, 4},
      {"app", 1, 0, 4},
      {"apric", 1, 6, 6},
      {"", 0, 0, 1},
  };
  for (const Case& c : cases) {
    reset(&m);
    feedString(list(), c.s, &m);
    SCOPED_TRACE(c.s);
    EXPECT_EQ(m.found, c.found);
    EXPECT_EQ(m.matchOffset, c.matchOffset);
    EXPECT_EQ(m.keyLength, c.keyLength);
  }
}

TEST_F(EnginePrefixMatcher, EmptyAndMissingListsFindNothing) {
  setWords(std::vector<std::string>{});
  feedChar(list(), 'a', &m);
  EXPECT_EQ(m.found, 0);
  EXPECT_EQ(m.keyLength, 2);
  reset(&m);
  feedChar(nullptr, 'a', &m);
  EXPECT_EQ(m.found, 0);
}

TEST_F(EnginePrefixMatcher, SixtiethCharacterResets) {
  setWords({std::string(70, 'a')});
  for (int i = 1; i <= 59; ++i) feedChar(list(), 'a', &m);
  EXPECT_EQ(m.keyLength, 60);
  EXPECT_EQ(m.found, 1);
  feedChar(list(), 'a', &m);
  EXPECT_TRUE(isEmpty(&m));
  EXPECT_EQ(m.found, 0);
  EXPECT_STREQ(m.key, "\n");
}

TEST_F(EnginePrefixMatcher, StaleOffsetPastTheTextFindsNothing) {
  feedString(list(), "banana", &m);
  ASSERT_EQ(m.found, 1);
  setWords({"ba"});  // the text shrank under the matcher
  feedChar(list(), 's', &m);
  EXPECT_EQ(m.found, 0);
}

TEST_F(EnginePrefixMatcher, ResetAndIsEmpty) {
  feedString(list(), "apr", &m);
  EXPECT_FALSE(isEmpty(&m));
  reset(&m);
  EXPECT_TRUE(isEmpty(&m));
  EXPECT_EQ(m.matchOffset, 0);
  EXPECT_EQ(m.found, 0);
  EXPECT_EQ(m.key[0], '\n');
  for (int i = 1; i < kKeySize; ++i) EXPECT_EQ(m.key[i], 0);
  PrefixMatcher fresh;
  EXPECT_TRUE(isEmpty(&fresh));
  EXPECT_EQ(fresh.key[0], '\n');
}

TEST(EngineWordBreak, ClassOfEveryByte) {
  int wordCharacters = 0;
  for (int c = -1; c <= 255; ++c) wordCharacters += isWordBreak(c) ? 0 : 1;
  EXPECT_EQ(wordCharacters, 63);
  struct Case {
    int c;
    bool wordBreak;
  };
  const Case cases[] = {{'_', false}, {'7', false}, {'Q', false}, {'q', false}, {' ', true},
                        {'-', true},  {'\'', true}, {233, true},  {-1, true},   {'\n', true}};
  for (const Case& c : cases) EXPECT_EQ(isWordBreak(c.c), c.wordBreak) << c.c;
}

}  // namespace
}  // namespace qm::test
