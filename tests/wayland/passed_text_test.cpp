// What a commit waits for: the characters of the keys passed before it, at the end of the
// field's text before the cursor.
#include <gtest/gtest.h>

#include "platform/wayland/passed_text.h"

#include <xkbcommon/xkbcommon.h>

#include <string>
#include <vector>

namespace {

using platform::wayland::keyEffect;
using platform::wayland::kTypesNothing;
using platform::wayland::kUnknownEffect;
using platform::wayland::PassedText;

TEST(KeyEffect, CharactersModifiersAndTheRest) {
  EXPECT_EQ(keyEffect(XKB_KEY_a, false), U'a');
  EXPECT_EQ(keyEffect(XKB_KEY_A, false), U'A');
  EXPECT_EQ(keyEffect(XKB_KEY_space, false), U' ');
  EXPECT_EQ(keyEffect(XKB_KEY_eacute, false), U'\u00e9');
  EXPECT_EQ(keyEffect(XKB_KEY_EuroSign, false), U'\u20ac');
  for (uint32_t modifier : {XKB_KEY_Shift_L, XKB_KEY_Control_R, XKB_KEY_Caps_Lock,
                            XKB_KEY_ISO_Level3_Shift, XKB_KEY_Num_Lock})
    EXPECT_EQ(keyEffect(modifier, false), kTypesNothing) << modifier;
  for (uint32_t other : {XKB_KEY_Return, XKB_KEY_BackSpace, XKB_KEY_Left, XKB_KEY_Escape,
                         XKB_KEY_Delete, XKB_KEY_dead_acute, XKB_KEY_F7})
    EXPECT_EQ(keyEffect(other, false), kUnknownEffect) << other;
  EXPECT_EQ(keyEffect(XKB_KEY_c, true), kUnknownEffect);           // a shortcut
  EXPECT_EQ(keyEffect(XKB_KEY_Control_L, true), kTypesNothing);
}

struct Case {
  const char* name;
  std::vector<char32_t> keys;
  const char* before;   // the field's text before the cursor
  bool shown;
};

const Case kCases[] = {
    {"NothingPassed", {}, "", true},
    {"ShownAtTheEnd", {U'a', U's'}, "rights or as", true},
    {"NotYetThere", {U'a', U's'}, "rights or a", false},
    {"ShownEarlierOnly", {U'a', U's'}, "as you", false},
    {"ModifiersTypeNothing", {kTypesNothing, U'T', kTypesNothing, U'h'}, "  Th", true},
    {"NonAscii", {U'\u00e9', U't', U'\u00e9'}, "l'\u00e9t\u00e9", true},
    {"AnUnknownKeyWaitsForNothing", {U'a', kUnknownEffect, U'b'}, "", true},
};

class Passed : public ::testing::TestWithParam<Case> {};

TEST_P(Passed, ShownInTheField) {
  PassedText passed;
  for (char32_t key : GetParam().keys) passed.keyPassed(key);
  EXPECT_EQ(passed.shownIn(GetParam().before), GetParam().shown);
  passed.clear();
  EXPECT_TRUE(passed.shownIn(""));
}

INSTANTIATE_TEST_SUITE_P(PassedText, Passed, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

// A long run is kept by its end, never cut inside a character.
TEST(PassedText, KeepsTheEndOfALongRun) {
  PassedText passed;
  std::string field;
  for (int i = 0; i < 100; ++i) {
    passed.keyPassed(U'\u00e9');
    field += "\u00e9";
  }
  EXPECT_TRUE(passed.shownIn(field));
  EXPECT_TRUE(passed.shownIn(field.substr(field.size() - 64)));
  EXPECT_FALSE(passed.shownIn(field.substr(field.size() - 62)));
}

}  // namespace
