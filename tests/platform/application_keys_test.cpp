// Other applications on the simulated desktop: they translate the key messages they get
// (posted by the program or from the keyboard) with the keyboard state of the moment they
// run, which is why a faked Shift must stay in place over a PeekMessage between key-down and
// key-up. Also their windows: parents, titles, positions, carets, focus and capture.
#include "tests/platform/platform_fixture.h"

namespace platform::test {
namespace {

using PlatformApplications = PlatformTest;

// Posts c's key-down with Shift faked as `shift`, optionally yields, restores Shift, posts the
// key-up: the way a completion is typed into an application.
void postWithShift(HWND app, char c, bool shift, bool yield) {
  DWORD scan = OemKeyScan(static_cast<BYTE>(c));
  UINT vk = static_cast<UINT>(VkKeyScan(c)) & 0xFF;
  BYTE state[256];
  GetKeyboardState(state);
  BYTE saved = state[VK_SHIFT];
  state[VK_SHIFT] = shift ? (saved | kKeyDown) : (saved & ~kKeyDown);
  SetKeyboardState(state);
  PostMessage(app, WM_KEYDOWN, vk, static_cast<LPARAM>(LOWORD(scan)) * 65536 + 1);
  MSG m;
  if (yield) PeekMessage(&m, 0, 0, 0, PM_NOREMOVE);
  PostMessage(app, WM_KEYUP, vk, static_cast<LPARAM>(LOWORD(scan) | 0xC000) * 65536 + 1);
  GetKeyboardState(state);
  state[VK_SHIFT] = saved;
  SetKeyboardState(state);
}

TEST_F(PlatformApplications, AFakedShiftCountsOnlyWhileTheApplicationRuns) {
  struct Case {
    const char* name;
    bool yield;
    std::string expected;
  };
  const Case cases[] = {
      {"with a PeekMessage between key-down and key-up", true, "Word_2"},
      {"without: the application runs after Shift was restored", false, "word-2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND app = sim.createWindow("Editor");
    for (char ch : std::string("Word_2")) {
      bool shift = ch == 'W' || ch == '_';
      postWithShift(app, ch, shift, c.yield);
    }
    MSG m;
    PeekMessage(&m, 0, 0, 0, PM_NOREMOVE);
    EXPECT_EQ(sim.text(app), c.expected);
    EXPECT_EQ(GetKeyState(VK_SHIFT), 0);
  }
}

TEST_F(PlatformApplications, TypedTextArrivesAsTypedWhateverCapsLock) {
  HWND app = sim.createWindow("Editor");
  sim.focus(app);
  sim.type("Hello, World!");
  sim.key(VK_CAPITAL);
  sim.type(" Caps ON_1");
  sim.key(VK_BACK);
  sim.key(VK_RETURN);
  sim.key('C', {VK_CONTROL});
  sim.key(VK_F7, {VK_CONTROL, VK_MENU});
  sim.deliverQueuedInput();
  EXPECT_EQ(sim.text(app), "Hello, World! Caps ON_\r\x03");
  EXPECT_EQ(GetKeyState(VK_SHIFT), 0);
  EXPECT_EQ(GetKeyState(VK_CONTROL), 0);
}

TEST_F(PlatformApplications, WindowsParentsTitlesAndCarets) {
  HWND top = sim.createWindow("Notepad - letter.txt", 0, 100, 50);
  HWND edit = sim.createWindow("", top, 4, 30);
  sim.setCaret(edit, 12, 8);
  sim.focus(edit);
  sim.deliverQueuedInput();
  EXPECT_EQ(GetFocus(), edit);
  EXPECT_EQ(GetParent(edit), top);
  EXPECT_EQ(GetParent(top), nullptr);
  EXPECT_FALSE(isOwnWindow(top));
  char title[24];
  EXPECT_EQ(GetWindowText(top, title, 8), 7);
  EXPECT_STREQ(title, "Notepad");
  POINT caret;
  ASSERT_TRUE(GetCaretPos(&caret));
  EXPECT_EQ(caret.x, 12);
  ClientToScreen(edit, &caret);
  EXPECT_EQ(caret.x, 116);
  EXPECT_EQ(caret.y, 88);
  SetCapture(edit);
  EXPECT_EQ(sim.captureWindow(), edit);
  ReleaseCapture();
  EXPECT_EQ(sim.captureWindow(), nullptr);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 640);
  sim.setScreenSize(1024, 768);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
}

TEST_F(PlatformApplications, ARestartKeepsTheDesktopAndDropsTheProgram) {
  HWND app = sim.createWindow("Editor");
  sim.focus(app);
  sim.type("kept");
  sim.deliverQueuedInput();
  HWND main = createTestWindow();
  sim.resetProgram();
  EXPECT_FALSE(IsWindow(main));
  EXPECT_EQ(sim.text(app), "kept");
  EXPECT_EQ(GetFocus(), app);
  EXPECT_NE(createTestWindow(), nullptr) << "the class can be registered again";
}

}  // namespace
}  // namespace platform::test
