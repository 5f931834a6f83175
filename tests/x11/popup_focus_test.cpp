// The keyboard stays the user's around the popup, with no window manager and under openbox:
// a window that opens and takes the focus while the popup is shown (a second window of the
// application, or a dialog) gets the keys typed next, Control+A and Escape included, and
// another client can take the keyboard.
#include <gtest/gtest.h>

#include "tests/x11/desktop_session.h"

#include <X11/Xlib.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using qmtest::DesktopSession;

const std::vector<std::string> kWords = {"wonderfully", "workstation"};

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
  // The popup belongs to the window it was shown for: it closes as the focus leaves.
  EXPECT_TRUE(session.waitPopupHidden());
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

}  // namespace
