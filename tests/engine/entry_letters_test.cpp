// Which entry a choosing letter takes, with Letter ++ off and on.
#include <gtest/gtest.h>

#include "engine/entry_letters.h"

namespace qm {
namespace {

TEST(EngineEntryLetters, TheLetterTakesItsEntryAndPastThemTheLastOrNone) {
  struct Case {
    int letter;
    int shownEntries;
    bool letterPlusPlus;
    int16_t expected;
  };
  const Case cases[] = {
      {0, 3, false, 0},   {2, 3, false, 2},   {3, 3, false, -1},  {25, 3, false, -1},
      {0, 3, true, 0},    {2, 3, true, 2},    {3, 3, true, 2},    {25, 3, true, 2},
      {4, 5, false, 4},   {5, 5, false, -1},  {25, 30, false, 25}, {25, 30, true, 25},
      {0, 0, false, -1},  {0, 0, true, -1},   {-1, 3, true, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(entryOfLetter(c.letter, c.shownEntries, c.letterPlusPlus), c.expected)
        << "letter " << c.letter << " of " << c.shownEntries << " entries, Letter ++ "
        << c.letterPlusPlus;
  }
}

}  // namespace
}  // namespace qm
