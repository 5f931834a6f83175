// The keyboard stays the user's around the popup, with no window manager and under openbox:
// a window that opens and takes the focus while the popup is shown (a second window of the
// application, or a dialog) gets the keys typed next, Control+A and Escape included, and
// another client can take the keyboard.
#include <gtest/gtest.h>

#include "tests/x11/desktop_session.h"

#include <X11/Xlib.h>

#include <cstdio>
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

namespace {

// A click into another window followed at once by typing, under openbox: the keys belong to
// the window that had the focus when the server took them, whether the window manager had
// moved the focus by then or not. "w" goes to the first xterm, then the click into the second
// and "on" at once: "won" in the first chooses "wonderfully", "on" in the second
// "onboarding"; a key counted in the wrong window would complete the other word.
TEST(ClickIntoAnotherWindow, TheKeysTypedAtOnceBelongToTheWindowThatTookThem) {
  DesktopSession session;
  ASSERT_TRUE(session.start(true));
  ASSERT_TRUE(session.prepareData({"wonderfully", "onboarding"}, "Typing Target", 0));
  ASSERT_TRUE(session.startQuillmate());
  const std::string firstFile = session.tempPath("first.txt"), secondFile = session.tempPath("second.txt");
  Window first = session.startXterm("Typing Target one", firstFile, {"-geometry", "40x8+20+420"});
  Window second = session.startXterm("Typing Target two", secondFile, {"-geometry", "40x8+700+420"});
  ASSERT_NE(first, 0u);
  ASSERT_NE(second, 0u);
  int secondX = 0, secondY = 0;
  ASSERT_TRUE(session.focus(second));
  ASSERT_TRUE(session.windowOrigin(second, secondX, secondY));
  std::string firstText, secondText;
  int inFirst = 0, inSecond = 0;
  for (int trial = 0; trial < 8; ++trial) {
    ASSERT_TRUE(session.focus(first));
    firstText += " w";
    ASSERT_TRUE(session.type(" w"));
    ASSERT_TRUE(session.waitFileEquals(firstFile, firstText)) << session.readFile(firstFile);
    ASSERT_EQ(qmtest::runProgram(session.display(),
                                 {"xdotool", "mousemove", std::to_string(secondX + 40),
                                  std::to_string(secondY + 40), "click", "1", "type", "on"}),
              0);
    // Where did "on" go? Both keys to one window, or the trial says nothing (split by the
    // focus change between them) and the next one begins with a fresh word.
    ASSERT_TRUE(session.waitUntil([&] {
      return session.readFile(firstFile).size() + session.readFile(secondFile).size() ==
             firstText.size() + secondText.size() + 2;
    })) << "the keys did not arrive";
    const bool toFirst = session.readFile(firstFile) == firstText + "on";
    const bool toSecond = session.readFile(secondFile) == secondText + "on";
    if (!toFirst && !toSecond) {
      firstText = session.readFile(firstFile);
      secondText = session.readFile(secondFile);
      continue;
    }
    ASSERT_TRUE(session.waitPopupShown()) << "no popup for the word typed " << (toFirst ? "on in the first" : "in the second");
    ASSERT_TRUE(session.keys("ctrl+a"));
    if (toFirst) {
      firstText += "onderfully";
      ++inFirst;
      EXPECT_TRUE(session.waitFileEquals(firstFile, firstText)) << session.readFile(firstFile);
    } else {
      secondText += "onboarding";
      ++inSecond;
      EXPECT_TRUE(session.waitFileEquals(secondFile, secondText)) << session.readFile(secondFile);
    }
    EXPECT_TRUE(session.waitPopupHidden());
    firstText = session.readFile(firstFile);
    secondText = session.readFile(secondFile);
  }
  std::printf("\"on\" went to the first window %d times, to the second %d times\n", inFirst,
              inSecond);
  EXPECT_GT(inFirst + inSecond, 4);
  EXPECT_EQ(session.stopQuillmate(), 0);
}

}  // namespace
