// Our windows at the desktop's scale: the same session twice, once at the server's default
// resolution and once with `Xft.dpi: 192` in its resources (as a desktop set to 200 % puts
// it), with no window manager. The popup over an xterm, the main window's menu bar and the
// options dialog (laid out in dialog units of its font) are twice as large the second time.
#include <gtest/gtest.h>

#include "tests/x11/desktop_session.h"

#include <X11/Xlib.h>

#include <cstdio>
#include <string>

namespace {

using qmtest::DesktopSession;

struct Sizes {
  int popupWidth = 0, popupHeight = 0;
  int dialogWidth = 0, dialogHeight = 0;
};

// The sizes of our windows in a session whose resources say `dpi` (0: nothing said).
void measure(int dpi, Sizes& sizes) {
  DesktopSession session;
  ASSERT_TRUE(session.start(false));
  if (dpi) {
    const std::string resource = "echo 'Xft.dpi: " + std::to_string(dpi) + "' | xrdb -nocpp -merge";
    ASSERT_EQ(qmtest::runProgram(session.display(), {"sh", "-c", resource}), 0);
  }
  ASSERT_TRUE(session.prepareData({"wonderfully", "workstation"}, "Scale Target", 0));
  ASSERT_TRUE(session.startQuillmate());
  const std::string file = session.tempPath("typed.txt");
  Window xterm = session.startXterm("Scale Target", file);
  ASSERT_NE(xterm, 0u);
  ASSERT_TRUE(session.focus(xterm));
  ASSERT_TRUE(session.type("wo"));
  ASSERT_TRUE(session.waitPopupShown());
  int x = 0, y = 0;
  ASSERT_TRUE(session.popupGeometry(x, y, sizes.popupWidth, sizes.popupHeight));
  ASSERT_TRUE(session.keys("Escape"));
  ASSERT_TRUE(session.waitPopupHidden());

  // Option, then its first item: the options dialog. The menu bar's "Option" lies twice as
  // far from the window's corner at twice the scale.
  const int scale = dpi ? dpi / 96 : 1;
  ASSERT_TRUE(session.focus(session.mainWindow()));
  ASSERT_TRUE(session.windowOrigin(session.mainWindow(), x, y));
  ASSERT_TRUE(session.click(x + 75 * scale, y + 12 * scale));
  ASSERT_TRUE(session.keys("Down Return"));
  Window dialog = session.waitWindow("Quillmate Options");
  ASSERT_NE(dialog, 0u) << "no options dialog";
  XWindowAttributes attributes;
  ASSERT_TRUE(XGetWindowAttributes(session.watch(), dialog, &attributes));
  sizes.dialogWidth = attributes.width;
  sizes.dialogHeight = attributes.height;
  ASSERT_TRUE(session.focus(dialog));
  ASSERT_TRUE(session.keys("Escape"));
  EXPECT_TRUE(session.waitWindowGone(dialog));
  EXPECT_EQ(session.stopQuillmate(), 0);
}

// Twice as large, give or take what a font's size does not double exactly.
void expectTwice(int at96, int at192, const char* what) {
  EXPECT_GE(at192, at96 * 185 / 100) << what << ": " << at96 << " at 96 dpi, " << at192 << " at 192";
  EXPECT_LE(at192, at96 * 215 / 100) << what << ": " << at96 << " at 96 dpi, " << at192 << " at 192";
}

TEST(HighDpi, OurWindowsAreTwiceTheirSizeAt192Dpi) {
  Sizes normal, doubled;
  ASSERT_NO_FATAL_FAILURE(measure(0, normal));
  ASSERT_NO_FATAL_FAILURE(measure(192, doubled));
  std::printf("popup %dx%d, options dialog %dx%d at 96 dpi; %dx%d and %dx%d at 192\n",
              normal.popupWidth, normal.popupHeight, normal.dialogWidth, normal.dialogHeight,
              doubled.popupWidth, doubled.popupHeight, doubled.dialogWidth, doubled.dialogHeight);
  expectTwice(normal.popupWidth, doubled.popupWidth, "popup width");
  expectTwice(normal.popupHeight, doubled.popupHeight, "popup height");
  expectTwice(normal.dialogWidth, doubled.dialogWidth, "dialog width");
  expectTwice(normal.dialogHeight, doubled.dialogHeight, "dialog height");
}

}  // namespace
