// The keys pressed at the popup, in a terminal with no window manager: Control with a letter
// chooses under every Shift, Lock and NumLock state and however long Control is held; a
// letter past the entries, a key that only closes the popup, and any other Control
// combination reach the terminal as typed. The applications' own shortcuts stay theirs at a
// popup of one entry: Control+C interrupts cat, Control+S opens mousepad's save dialog. Each row types a prefix ("wo":
// wonderfully, workstation; "GN": GNUstep), waits for the popup, presses its keys and waits
// for the terminal to hold exactly its text. With Caps Lock on, "wo" is typed with Shift, as
// a user would.
#include <gtest/gtest.h>

#include "tests/x11/desktop_session.h"

#include <X11/XKBlib.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using qmtest::DesktopSession;

struct ChoiceKeys {
  const char* name;
  const char* before;   // xdotool keys pressed before "wo" (and again at the end, to undo)
  const char* prefix;   // the keys that type "wo"
  const char* atPopup;  // xdotool key arguments pressed at the popup
  const char* waitFor;  // what quillmate types, awaited before `after` (empty: nothing)
  const char* after;    // keys pressed then
  const char* arrives;  // the terminal's whole text at the end
};

void PrintTo(const ChoiceKeys& row, std::ostream* out) { *out << row.name; }

const ChoiceKeys kRows[] = {
    {"ControlA", "", "w o", "ctrl+a", "nderfully", "period", "wonderfully."},
    // Shift pressed at the popup closes it, as any key but Control does; Control+Shift+B then
    // reaches the terminal as typed.
    {"ShiftAtThePopupThenControlB", "", "w o", "ctrl+shift+b", "", "period", "wo\x02."},
    // Shift held from the prefix on (a word in capitals): Control+A chooses, and the rest is
    // typed in its own case although Shift is still down.
    {"ControlAWithShiftHeldFromThePrefix", "", "keydown shift key g key n", "ctrl+a", "Ustep",
     "keyup shift key period", "GNUstep."},
    {"ControlBWithNumLock", "Num_Lock", "w o", "ctrl+b", "rkstation", "period", "workstation."},
    {"ControlAWithCapsLockAndNumLock", "Caps_Lock Num_Lock", "shift+w shift+o", "ctrl+a", "nderfully", "period",
     "wonderfully."},
    // Control still held while the rest is typed, released only afterwards.
    {"ControlHeldThroughTheTyping", "", "w o", "keydown ctrl key a", "nderfully", "keyup ctrl key period",
     "wonderfully."},
    // Past the two entries: the popup closes, nothing is typed, the terminal gets the key.
    {"ControlPastTheEntries", "", "w o", "ctrl+f", "", "period", "wo\x06."},
    // Not a letter: the terminal gets Control+digit as typed (xterm sends the digit).
    {"ControlDigit", "", "w o", "ctrl+1", "", "period", "wo1."},
};

class ChoiceKeysAtThePopup : public ::testing::TestWithParam<ChoiceKeys> {};

// xdotool key arguments, with "keydown X" and "keyup X" passed as xdotool's own commands.
bool press(DesktopSession& session, const std::string& keys) {
  if (keys.find("keydown") == std::string::npos && keys.find("keyup") == std::string::npos)
    return session.keys(keys);
  std::vector<std::string> argv = {"xdotool"};
  std::string word;
  for (char c : keys + " ") {
    if (c != ' ') {
      word += c;
    } else if (!word.empty()) {
      argv.push_back(word);
      word.clear();
    }
  }
  return qmtest::runProgram(session.display(), argv) == 0;
}

// quillmate, then the xterm "Choice Target" (set up by that title) with the focus, writing
// what it gets into typed.txt.
void startQuillmateAndXterm(DesktopSession& session) {
  ASSERT_TRUE(session.startQuillmate());
  Window xterm = session.startXterm("Choice Target", session.tempPath("typed.txt"));
  ASSERT_NE(xterm, 0u);
  ASSERT_TRUE(session.focus(xterm));
}

TEST_P(ChoiceKeysAtThePopup, ArriveAsChosen) {
  const ChoiceKeys& row = GetParam();
  DesktopSession session;
  ASSERT_TRUE(session.start(false));
  ASSERT_TRUE(session.prepareData({"wonderfully", "workstation", "GNUstep"}, "Choice Target", 0));
  ASSERT_NO_FATAL_FAILURE(startQuillmateAndXterm(session));
  const std::string file = session.tempPath("typed.txt");
  if (*row.before) {
    ASSERT_TRUE(session.keys(row.before));
  }
  ASSERT_TRUE(press(session, row.prefix));
  ASSERT_TRUE(session.waitPopupShown());
  ASSERT_TRUE(session.startWatchingKeys());
  ASSERT_TRUE(press(session, row.atPopup));
  if (*row.waitFor) {
    EXPECT_TRUE(session.waitTyped(row.waitFor)) << "typed: " << session.typedSoFar();
    // A doubled letter ("ll") is typed as two presses some toolkits can tell apart.
    EXPECT_EQ(session.repeatLikePresses(), 0) << "presses that look like an auto-repeat";
  }
  EXPECT_TRUE(session.waitPopupHidden());
  ASSERT_TRUE(press(session, row.after));
  EXPECT_TRUE(session.waitFileEquals(file, row.arrives)) << session.readFile(file);
  if (*row.before) {
    ASSERT_TRUE(session.keys(row.before));
  }
  std::vector<int> down = session.keysDown();
  EXPECT_TRUE(down.empty()) << "keycode " << (down.empty() ? 0 : down[0]) << " left down";
  EXPECT_EQ(session.stopQuillmate(), 0);
}

// Sticky Keys (AccessX, as `xkbset sticky` or the desktop's accessibility setting turn it
// on): Control pressed and released, then the letter. Latched for one key, or locked by a
// second press until pressed again, Control chooses as a held one does; the rest of the word
// and the keys after it arrive without Control.
struct StickyControl {
  const char* name;
  const char* latchLock;  // xkbset's option: a second press locks the modifier, or not
  const char* control;    // the presses of Control before the letter
};

void PrintTo(const StickyControl& row, std::ostream* out) { *out << row.name; }

class StickyKeys : public ::testing::TestWithParam<StickyControl> {};

TEST_P(StickyKeys, ALatchedOrLockedControlChooses) {
  const StickyControl& row = GetParam();
  DesktopSession session;
  ASSERT_TRUE(session.start(false));
  if (qmtest::runProgram(session.display(), {"sh", "-c", "command -v xkbset >/dev/null"}) != 0)
    GTEST_SKIP() << "xkbset is not installed";
  ASSERT_TRUE(session.prepareData({"wonderfully", "workstation"}, "Choice Target", 0));
  ASSERT_NO_FATAL_FAILURE(startQuillmateAndXterm(session));
  const std::string file = session.tempPath("typed.txt");
  ASSERT_EQ(qmtest::runProgram(session.display(), {"xkbset", "sticky", "-twokey", row.latchLock}), 0);
  ASSERT_TRUE(session.keys("w o"));
  ASSERT_TRUE(session.waitPopupShown());
  ASSERT_TRUE(session.keys(row.control));
  ASSERT_TRUE(session.keys("a"));
  EXPECT_TRUE(session.waitPopupHidden());
  ASSERT_TRUE(session.keys("period"));
  EXPECT_TRUE(session.waitFileEquals(file, "wonderfully.")) << session.readFile(file);
  std::vector<int> down = session.keysDown();
  EXPECT_TRUE(down.empty()) << "keycode " << (down.empty() ? 0 : down[0]) << " left down";
  EXPECT_EQ(session.stopQuillmate(), 0);
}

INSTANTIATE_TEST_SUITE_P(Xterm, StickyKeys,
                         ::testing::Values(StickyControl{"Latched", "-latchlock", "Control_L"},
                                           StickyControl{"Locked", "latchlock",
                                                         "Control_L Control_L"}),
                         [](const ::testing::TestParamInfo<StickyControl>& info) {
                           return std::string(info.param.name);
                         });

// The layout group changed without a key (a panel's switcher, another program's
// XkbLockGroup) while the popup is open: the popup closes, as at a key that switches the
// group, and a Control+letter after it chooses nothing, in either layout.
TEST(LayoutGroup, AChangeWithoutAKeyClosesThePopup) {
  DesktopSession session;
  ASSERT_TRUE(session.start(false));
  ASSERT_EQ(qmtest::runProgram(session.display(), {"setxkbmap", "-layout", "us,ru", "-option",
                                                   "srvrkeys:none"}),
            0);
  ASSERT_TRUE(session.prepareData({"guarantee", "guardian"}, "Choice Target", 0));
  ASSERT_NO_FATAL_FAILURE(startQuillmateAndXterm(session));
  const std::string file = session.tempPath("typed.txt");
  ASSERT_TRUE(session.keys("g u a r"));
  ASSERT_TRUE(session.waitPopupShown());
  ASSERT_TRUE(XkbLockGroup(session.watch(), XkbUseCoreKbd, 1));
  XFlush(session.watch());
  EXPECT_TRUE(session.waitPopupHidden()) << "the popup stays open in the other layout";
  ASSERT_TRUE(session.startWatchingKeys());
  ASSERT_TRUE(session.keys("ctrl+a"));
  ASSERT_TRUE(XkbLockGroup(session.watch(), XkbUseCoreKbd, 0));
  XFlush(session.watch());
  ASSERT_TRUE(session.keys("period"));
  EXPECT_TRUE(session.waitTyped(".")) << session.typedSoFar();
  EXPECT_EQ(session.typedSoFar(), ".") << "a completion was typed";
  EXPECT_EQ(session.readFile(file).substr(0, 4), "guar");
  std::vector<int> down = session.keysDown();
  EXPECT_TRUE(down.empty()) << "keycode " << (down.empty() ? 0 : down[0]) << " left down";
  EXPECT_EQ(session.stopQuillmate(), 0);
}

INSTANTIATE_TEST_SUITE_P(Xterm, ChoiceKeysAtThePopup, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<ChoiceKeys>& info) {
                           return std::string(info.param.name);
                         });

// A popup of one entry ("wo": wonderfully) open over `window`, selected with the hotkey.
void openOneEntryPopup(DesktopSession& session, Window window) {
  ASSERT_NE(window, 0u) << "the application did not come up";
  ASSERT_TRUE(session.focus(window));
  ASSERT_TRUE(session.keys("ctrl+alt+F7"));
  ASSERT_TRUE(session.type("wo"));
  ASSERT_TRUE(session.waitPopupShown());
}

TEST(ShortcutsAtAPopupOfOneEntry, ControlCInterruptsCatInAnXterm) {
  DesktopSession session;
  ASSERT_TRUE(session.start(false));
  ASSERT_TRUE(session.prepareData({"wonderfully"}));
  ASSERT_TRUE(session.startQuillmate());
  const std::string file = session.tempPath("typed.txt");
  Window xterm = session.startXterm("Interrupt Target", file);
  openOneEntryPopup(session, xterm);
  ASSERT_TRUE(session.keys("ctrl+c"));
  EXPECT_TRUE(session.waitPopupHidden());
  // cat ends on the interrupt, and the xterm with it.
  EXPECT_TRUE(session.waitWindowGone(xterm)) << "cat was not interrupted";
  EXPECT_EQ(session.readFile(file), "wo");
  EXPECT_EQ(session.stopQuillmate(), 0);
}

TEST(ShortcutsAtAPopupOfOneEntry, ControlSOpensTheSaveDialogOfMousepad) {
  DesktopSession session;
  ASSERT_TRUE(session.start(false));
  ASSERT_TRUE(session.prepareData({"wonderfully"}));
  ASSERT_TRUE(session.startQuillmate());
  const std::string home = session.tempPath("");
  Window editor = session.startApplication(
      {"mousepad", "--disable-server"}, "Untitled 1 - Mousepad",
      {"HOME=" + home, "XDG_CONFIG_HOME=" + home + "config", "GSETTINGS_BACKEND=memory",
       "NO_AT_BRIDGE=1", "GTK_A11Y=none"});
  openOneEntryPopup(session, editor);
  ASSERT_TRUE(session.keys("ctrl+s"));
  EXPECT_TRUE(session.waitPopupHidden());
  EXPECT_NE(session.waitWindow("Save As", 10000), 0u) << "no save dialog";
  EXPECT_EQ(session.stopQuillmate(), 0);
}

}  // namespace
