#include <gtest/gtest.h>
#include "tests/x11/desktop_session.h"
#include <X11/Xlib.h>
#include <algorithm>
using qmtest::DesktopSession;
// Probe: xdotool's line feed (the Linefeed key) between two words.
TEST(Probe, LinefeedEndsAWord) {
  DesktopSession session;
  ASSERT_TRUE(session.start(false));
  ASSERT_TRUE(session.prepareData({"wonderfully"}, "Probe Target", 0));
  ASSERT_TRUE(session.startQuillmate());
  std::string file = session.tempPath("t.txt");
  Window x = session.startXterm("Probe Target", file);
  ASSERT_TRUE(session.focus(x));
  ASSERT_TRUE(session.type("andthe\ndistribute "));
  EXPECT_TRUE(session.waitFileEquals(file, "andthe\ndistribute ")) << session.readFile(file);
  EXPECT_EQ(session.stopQuillmate(), 0);
  auto w = session.dictionaryWords(session.programDirectory() + "noname.qmd");
  for (auto& s : w) std::printf("WORD %s\n", s.c_str());
}
// Probe: the popup after the focus moves without a key.
TEST(Probe, PopupAfterFocusMoves) {
  DesktopSession session;
  ASSERT_TRUE(session.start(false));
  ASSERT_TRUE(session.prepareData({"wonderfully"}, "Probe Target", 0));
  ASSERT_TRUE(session.startQuillmate());
  std::string a = session.tempPath("a.txt"), b = session.tempPath("b.txt");
  Window x = session.startXterm("Probe Target", a);
  ASSERT_TRUE(session.focus(x));
  ASSERT_TRUE(session.type("wo"));
  ASSERT_TRUE(session.waitPopupShown());
  Window y = session.startXterm("Other", b);
  ASSERT_TRUE(session.focus(y));
  EXPECT_TRUE(session.waitPopupHidden(3000)) << "popup still shown 3 s after the focus moved";
  ASSERT_TRUE(session.keys("ctrl+a"));
  EXPECT_TRUE(session.waitFileEquals(b, "\x01")) << session.readFile(b);
  EXPECT_TRUE(session.waitPopupHidden(3000)) << "popup still shown after a key in the other window";
  EXPECT_EQ(session.readFile(a), "wo");
}
