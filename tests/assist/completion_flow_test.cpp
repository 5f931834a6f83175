// Whole completions on the simulated desktop: typing in the assisted application, the
// lettered popup, choosing with Control+letter or a click, and what the application ends
// up holding.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/dictionary_buffer.h"
#include "assist/taken_keys.h"
#include "engine/engine_state.h"
#include "platform/taken_keys.h"
#include "platform/virtual_keys.h"
#include "tests/assist/assist_desktop.h"
#include "resources/command_ids.h"

namespace qm::assist_test {
namespace {

using platform::VK_CAPITAL;
using Items = std::vector<std::string>;

class AssistCompletionFlow : public AssistDesktop {};

TEST_F(AssistCompletionFlow, TypedCompletions) {
  struct Case {
    const char* name;
    std::vector<std::string> words;
    std::function<void()> settings;  // changes to the defaults
    std::function<void(platform::sim::Desktop&)> input;
    std::string expectedText;        // what the application holds at the end
    std::vector<Items> expectedPopups;
  };
  const Items apPopup = {"Control + Letter", "A apple", "B apply", "C apricot"};
  const std::vector<std::string> apWords = {"apple", "apply", "apricot", "banana"};
  const Case cases[] = {
      {"Control+B types the rest of entry B", apWords, [] {},
       [](auto& d) { d.type("ap\x02"); }, "apply", {apPopup}},
      {"a click on entry C", apWords, [] {},
       [](auto& d) { d.type("ap"); d.clickPopupItem(3); }, "apricot", {apPopup}},
      {"a click on the title item types nothing", apWords, [] {},
       [](auto& d) { d.type("ap"); d.clickPopupItem(0); }, "ap", {apPopup}},
      {"one typed character shows nothing", apWords, [] {}, [](auto& d) { d.type("a"); }, "a",
       {}},
      {"no title item with menuTitle off", apWords, [] { engineState.settings.menuTitle = 0; },
       [](auto& d) { d.type("ap\x01"); }, "apple", {{"A apple", "B apply", "C apricot"}}},
      {"the first letter keeps the case the user typed", {"apple", "apply"},
       [] { engineState.settings.leadCharCase = 0; }, [](auto& d) { d.type("Ap\x02"); }, "Apply",
       {{"Control + Letter", "A apple", "B apply"}}},
      {"upper-case letters inside the rest", {"abWord"}, [] {},
       [](auto& d) { d.type("ab\x01"); }, "abWord", {{"Control + Letter", "A abWord"}}},
      {"upper-case letters inside the rest, Caps Lock on", {"abWord"}, [] {},
       [](auto& d) { d.key(VK_CAPITAL); d.type("ab\x01"); }, "abWord",
       {{"Control + Letter", "A abWord"}}},
      {"underscore with Shift, digit without", {"ab_2x"}, [] {},
       [](auto& d) { d.type("ab\x01"); }, "ab_2x", {{"Control + Letter", "A ab_2x"}}},
      {"underscore and digit, Caps Lock on", {"ab_2x"}, [] {},
       [](auto& d) { d.key(VK_CAPITAL); d.type("ab\x01"); }, "ab_2x",
       {{"Control + Letter", "A ab_2x"}}},
      {"a character without a key is left out", {"ab\xE9z"}, [] {},
       [](auto& d) { d.type("ab\x01"); }, "abz", {{"Control + Letter", "A ab\xE9z"}}},
      {"letterPlusPlus: Control+Z types the last entry", apWords,
       [] { engineState.settings.letterPlusPlus = 1; }, [](auto& d) { d.type("ap\x1a"); },
       "apricot", {apPopup}},
      // A letter past the entries is not the program's: the application gets it as typed.
      {"Control+D with three entries reaches the application", apWords, [] {},
       [](auto& d) { d.type("ap\x04"); }, "ap\x04", {apPopup}},
      {"Control+F beyond a limit of 5 reaches the application",
       {"apa", "apb", "apc", "apd", "ape", "apf", "apg", "aph", "api", "apj", "apk", "apl"},
       [] {}, [](auto& d) { d.type("ap\x06"); }, "ap\x06",
       {{"Control + Letter", "A apa", "B apb", "C apc", "D apd", "E ape"}}},
      {"letterPlusPlus: Control+F beyond a limit of 5 types the fifth entry",
       {"apa", "apb", "apc", "apd", "ape", "apf", "apg", "aph", "api", "apj", "apk", "apl"},
       [] { engineState.settings.letterPlusPlus = 1; }, [](auto& d) { d.type("ap\x06"); }, "ape",
       {{"Control + Letter", "A apa", "B apb", "C apc", "D apd", "E ape"}}},
      {"Control+Alt+A is no choice", apWords, [] {},
       [](auto& d) {
         d.type("ap");
         d.key('A', {platform::VK_CONTROL, platform::VK_MENU});
       }, "ap", {apPopup}},
      {"a popup item limit of 2", apWords, [] { setPopupItemLimit(engineState.mainWordList, 2); },
       [](auto& d) { d.type("ap\x02"); }, "apply", {{"Control + Letter", "A apple", "B apply"}}},
      {"x typed while the popup is open: a new popup for apx", {"apple", "apxyz"}, [] {},
       [](auto& d) { d.type("apx\x01"); }, "apxyz",
       {{"Control + Letter", "A apple", "B apxyz"}, {"Control + Letter", "A apxyz"}}},
      {"x typed while the popup is open, no match left", {"apple", "apply"}, [] {},
       [](auto& d) { d.type("apx"); }, "apx", {{"Control + Letter", "A apple", "B apply"}}},
      {"a word ended by a blank, then a new one", apWords, [] {},
       [](auto& d) { d.type("ap ba\x01"); }, "ap banana",
       {apPopup, {"Control + Letter", "A banana"}}},
      {"Backspace rebuilds the prefix", apWords, [] {},
       [](auto& d) { d.type("apx\bp\x02"); }, "apply",
       {apPopup, apPopup, {"Control + Letter", "A apple", "B apply"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    setWords(c.words);
    c.settings();
    c.input(sim);
    run();
    EXPECT_EQ(sim.text(appEdit), c.expectedText);
    ASSERT_EQ(sim.popups().size(), c.expectedPopups.size());
    for (size_t i = 0; i < c.expectedPopups.size(); ++i) EXPECT_EQ(popupItems(i), c.expectedPopups[i]);
  }
}

// The keys handed to the desktop: while a popup is open the selection hotkey and Control
// with each letter that chooses (with Letter ++ every letter), once it has closed the
// hotkey alone.
TEST_F(AssistCompletionFlow, TheKeysTakenFollowThePopup) {
  struct Case {
    const char* name;
    std::function<void()> settings;
    std::string expectedAtPopup;
  };
  std::string everyLetter = "Control+Alt+F7";
  for (char c = 'A'; c <= 'Z'; ++c) everyLetter += std::string(" Control+") + c;
  const Case cases[] = {
      {"three entries", [] {}, "Control+Alt+F7 Control+A Control+B Control+C"},
      {"a popup item limit of 2", [] { setPopupItemLimit(engineState.mainWordList, 2); },
       "Control+Alt+F7 Control+A Control+B"},
      {"Letter ++", [] { engineState.settings.letterPlusPlus = 1; }, everyLetter},
  };
  auto describe = [](const platform::TakenKeys& keys) {
    std::string out;
    for (int i = 0; i < keys.count; ++i) {
      char name[48];
      out += std::string(i ? " " : "") + platform::describeTakenKey(keys.rows[i], name, sizeof name);
    }
    return out;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    setWords({"apple", "apply", "apricot", "banana"});
    c.settings();
    sim.type("ap");
    run();
    ASSERT_EQ(sim.popups().size(), 1u);
    EXPECT_EQ(describe(sim.popups()[0].takenKeys), c.expectedAtPopup);
    EXPECT_EQ(describe(sim.takenKeys()), "Control+Alt+F7");
  }
}

// Each choosing row carries what it types, so that a backend that commits text can answer
// the key with it at once: the rest of the entry's word, for Letter ++ past the entries the
// last one's.
TEST_F(AssistCompletionFlow, EachChoiceCarriesTheTextItTypes) {
  restart();
  setWords({"apple", "apply", "apricot_Two"});
  engineState.settings.letterPlusPlus = 1;
  sim.type("ap");
  run();
  ASSERT_EQ(sim.popups().size(), 1u);
  const platform::TakenKeys& keys = sim.popups()[0].takenKeys;
  auto textOf = [&](unsigned virtualKey) {
    const platform::TakenKey* row = platform::findTakenKey(keys, virtualKey, platform::kTakenWithControl);
    return row ? std::string(row->text) : std::string("(not taken)");
  };
  EXPECT_EQ(textOf('A'), "ple");
  EXPECT_EQ(textOf('C'), "ricot_Two");
  EXPECT_EQ(textOf('Z'), "ricot_Two");
}

// An input method has Control+Shift+F7 as a second selection key (Control+Alt+F7 never
// reaches it where the desktop switches virtual terminals with it); Shift counts only for
// the row that asks for it.
TEST(TakenKeys, AnInputMethodSelectsWithControlShiftF7Too) {
  const platform::TakenKeys desktop = qm::takenKeysFor(0, false, false);
  const platform::TakenKeys inputMethod = qm::takenKeysFor(0, false, true);
  struct Case {
    const char* keys;
    bool control, alt, shift;
    bool selectsOnDesktop, selectsInInputMethod;
  };
  const Case cases[] = {
      {"Control+Alt+F7", true, true, false, true, true},
      {"Control+Alt+Shift+F7", true, true, true, true, true},
      {"Control+Shift+F7", true, false, true, false, true},
      {"Control+F7", true, false, false, false, false},
      {"Shift+F7", false, false, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    const unsigned modifiers = platform::takenModifiers(c.control, c.alt, c.shift);
    EXPECT_EQ(platform::findTakenKey(desktop, platform::VK_F7, modifiers) != nullptr, c.selectsOnDesktop);
    EXPECT_EQ(platform::findTakenKey(inputMethod, platform::VK_F7, modifiers) != nullptr,
              c.selectsInInputMethod);
  }
}

TEST_F(AssistCompletionFlow, ShiftAfterACompletionIsAsBefore) {
  struct Case {
    bool capsLock;
  };
  for (const Case c : {Case{false}, Case{true}}) {
    SCOPED_TRACE(c.capsLock ? "Caps Lock on" : "Caps Lock off");
    restart();
    setWords({"abWord_2"});
    if (c.capsLock) sim.key(VK_CAPITAL);
    int16_t shiftBefore = 0;
    int16_t shiftAfter = 0;
    sim.type("ab");
    sim.call([&] { shiftBefore = platform::GetKeyState(platform::VK_SHIFT); });
    sim.type("\x01");
    sim.call([&] { shiftAfter = platform::GetKeyState(platform::VK_SHIFT); });
    run();
    EXPECT_EQ(sim.text(appEdit), "abWord_2");
    EXPECT_EQ(shiftAfter, shiftBefore);
  }
}

TEST_F(AssistCompletionFlow, PopupCorner) {
  struct Case {
    int16_t location;
    int caretX;  // in the edit window; the application sits at x 100 on a 640-pixel screen
    int expectedX;
    unsigned expectedFlags;
  };
  const Case cases[] = {
      {0, 219, 640, 1},   // screen x 319: left of the middle, upper-right
      {0, 220, 0, 2},     // screen x 320: the middle, upper-left
      {0, 400, 0, 2},
      {1, 400, 640, 1},   // fixed upper-right wherever the caret is
      {-1, 0, 0, 2},      // fixed upper-left
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "location " << c.location << " caret " << c.caretX);
    restart();
    engineState.settings.popupLocation = c.location;
    sim.setCaret(appEdit, c.caretX, 5);
    sim.type("ap");
    run();
    ASSERT_EQ(sim.popups().size(), 1u);
    EXPECT_EQ(sim.popups()[0].x, c.expectedX);
    EXPECT_EQ(sim.popups()[0].y, 10);
    EXPECT_EQ(sim.popups()[0].flags, c.expectedFlags);
  }
}

TEST_F(AssistCompletionFlow, ASecondPopupRequestWhileOpenChangesNothing) {
  sim.type("ap");
  sim.call([&] {
    platform::PostMessage(mainWindow, platform::WM_COMMAND, command_ids::kShowPopup, 0);
  });
  sim.type("\x02");
  run();
  EXPECT_EQ(sim.popups().size(), 1u);
  EXPECT_EQ(sim.text(appEdit), "apply");
}

}  // namespace
}  // namespace qm::assist_test
