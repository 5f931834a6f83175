// The keyboard stays the user's around the popup, with no window manager and under openbox:
// the selection hotkey types nothing in a terminal; a window that opens and takes the focus
// while the popup is shown (a second window of the application, or a dialog) gets the keys
// typed next, Escape included, while another client can take the keyboard; and the message
// box of a full word list, shown while the user types, leaves the focus where it is.
#include <gtest/gtest.h>

#include "tests/x11/desktop_session.h"

#include <X11/Xlib.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using qmtest::DesktopSession;

const std::vector<std::string> kWords = {"wonderfully", "workstation"};

std::string desktopName(const ::testing::TestParamInfo<bool>& info) {
  return info.param ? "Openbox" : "NoWindowManager";
}

class Hotkey : public ::testing::TestWithParam<bool> {};

TEST_P(Hotkey, SelectsTheTerminalAndTypesNothing) {
  DesktopSession session;
  ASSERT_TRUE(session.start(GetParam()));
  ASSERT_TRUE(session.prepareData(kWords));
  ASSERT_TRUE(session.startQuillmate());
  const std::string file = session.tempPath("typed.txt");
  Window xterm = session.startXterm("Hotkey Target", file);
  ASSERT_NE(xterm, 0u);
  ASSERT_TRUE(session.focus(xterm));
  ASSERT_TRUE(session.keys("ctrl+alt+F7"));
  // Selected: the popup opens for "wo"; the period closes it and arrives after "wo" alone.
  ASSERT_TRUE(session.type("wo"));
  EXPECT_TRUE(session.waitPopupShown());
  ASSERT_TRUE(session.keys("period"));
  EXPECT_TRUE(session.waitFileEquals(file, "wo.")) << session.readFile(file);
  EXPECT_TRUE(session.keysDown().empty());
  EXPECT_EQ(session.stopQuillmate(), 0);
}

INSTANTIATE_TEST_SUITE_P(Desktop, Hotkey, ::testing::Values(false, true), desktopName);

// A window opening while the popup is shown: one whose title makes it assisted too (another
// window of the set-up application) and one that is not (a dialog).
struct OpeningWindow {
  const char* title;
  bool windowManager;
};

void PrintTo(const OpeningWindow& window, std::ostream* out) {
  *out << '"' << window.title << '"' << (window.windowManager ? " under openbox" : "");
}

class WindowOpensAtThePopup : public ::testing::TestWithParam<OpeningWindow> {};

TEST_P(WindowOpensAtThePopup, TheKeysGoToItAndTheKeyboardIsFree) {
  DesktopSession session;
  ASSERT_TRUE(session.start(GetParam().windowManager));
  ASSERT_TRUE(session.prepareData(kWords, "Typing Target", 0));
  ASSERT_TRUE(session.startQuillmate());
  const std::string first = session.tempPath("first.txt");
  Window xterm = session.startXterm("Typing Target one", first);
  ASSERT_NE(xterm, 0u);
  ASSERT_TRUE(session.focus(xterm));
  ASSERT_TRUE(session.type("wo"));
  ASSERT_TRUE(session.waitPopupShown());

  const std::string second = session.tempPath("second.txt");
  Window opened = session.startXterm(GetParam().title, second);
  ASSERT_NE(opened, 0u);
  ASSERT_TRUE(session.focus(opened));
  // Nobody holds the keyboard: another client can take it.
  Display* other = session.watch();
  int grab = XGrabKeyboard(other, DefaultRootWindow(other), False, GrabModeAsync, GrabModeAsync,
                           CurrentTime);
  EXPECT_EQ(grab, GrabSuccess) << "the keyboard is still grabbed";
  if (grab == GrabSuccess) XUngrabKeyboard(other, CurrentTime);
  XSync(other, False);

  // Typed on at once: every key reaches the new window, Escape included (in the assisted one
  // it closes the popup that "wo" opens there), and nothing more reaches the first. Control+A
  // first: the popup of the first window may not take it, it is the new window's.
  ASSERT_TRUE(session.keys("ctrl+a"));
  ASSERT_TRUE(session.type("wo"));
  ASSERT_TRUE(session.keys("Escape period"));
  EXPECT_TRUE(session.waitFileEquals(second, "\x01wo\x1b.")) << session.readFile(second);
  EXPECT_TRUE(session.waitPopupHidden());
  EXPECT_EQ(session.readFile(first), "wo");
  EXPECT_TRUE(session.keysDown().empty());
  EXPECT_EQ(session.stopQuillmate(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Desktop, WindowOpensAtThePopup,
    ::testing::Values(OpeningWindow{"Typing Target two", false}, OpeningWindow{"Print", false},
                      OpeningWindow{"Typing Target two", true}, OpeningWindow{"Print", true}),
    [](const ::testing::TestParamInfo<OpeningWindow>& info) {
      return std::string(info.param.title[0] == 'P' ? "Dialog" : "SameApplication") +
             (info.param.windowManager ? "_Openbox" : "_NoWindowManager");
    });

// A word list a few bytes short of full: the first new words typed fill it, and the program
// says so in a message box while the user goes on typing in the terminal.
std::vector<std::string> nearlyFullList() {
  std::vector<std::string> words;
  for (char a = 'a'; a <= 'z'; ++a)
    for (char b = 'a'; b <= 'z'; ++b)
      for (char c = 'a'; c <= 'z' && words.size() < 5999; ++c)
        words.push_back(std::string("filler") + a + b + c);  // 10 bytes each with its line feed
  return words;
}

class FullWordList : public ::testing::TestWithParam<bool> {};

TEST_P(FullWordList, TheMessageBoxLeavesTheFocusInTheApplication) {
  DesktopSession session;
  ASSERT_TRUE(session.start(GetParam()));
  ASSERT_TRUE(session.prepareData(nearlyFullList(), "Typing Target", 0));
  ASSERT_TRUE(session.startQuillmate());
  const std::string file = session.tempPath("typed.txt");
  Window xterm = session.startXterm("Typing Target", file);
  ASSERT_NE(xterm, 0u);
  ASSERT_TRUE(session.focus(xterm));
  // New words of ten letters, learned at their ends until the list is full.
  std::string typed;
  for (char last = 'a'; last <= 't'; ++last) typed += std::string("zqxjkvbwy") + last + " ";
  ASSERT_TRUE(session.type(typed));
  // The box stays up beside the terminal, which keeps the focus and every key.
  Window box = session.waitWindow(" ");
  EXPECT_NE(box, 0u) << "no message box (or one that the keys typed have answered)";
  ASSERT_TRUE(session.type("go on."));
  EXPECT_TRUE(session.waitFileEquals(file, typed + "go on.")) << session.readFile(file);
  Window focused = 0;
  int revert = 0;
  XGetInputFocus(session.watch(), &focused, &revert);
  EXPECT_EQ(focused, xterm) << "the focus moved to window " << focused;
  // Answered once the user goes to it; then the focus is back where it was.
  if (box != 0) {
    ASSERT_TRUE(session.focus(box));
    ASSERT_TRUE(session.keys("Escape"));
    EXPECT_TRUE(session.waitWindowGone(box));
    ASSERT_TRUE(session.type("!"));
    EXPECT_TRUE(session.waitFileEquals(file, typed + "go on.!")) << session.readFile(file);
  }
  EXPECT_TRUE(session.keysDown().empty());
  EXPECT_EQ(session.stopQuillmate(), 0);
}

INSTANTIATE_TEST_SUITE_P(Desktop, FullWordList, ::testing::Values(false, true), desktopName);

}  // namespace
