// Tests of the window object binding: QUILLWNDPROC hands messages to the object given at
// creation from WM_CREATE on, with the object's handle already set for the messages that
// CreateWindow sends after WM_CREATE; earlier messages get the default handling.
#include <gtest/gtest.h>

#include <vector>

#include "platform/platform.h"
#include "platform/sim/sim_desktop.h"
#include "shell/window.h"

namespace qm {
namespace {

using namespace platform;

class RecordingWindow : public Window {
 public:
  LRESULT windowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    seen.push_back({message, handle});
    return DefWindowProc(handle, message, wParam, lParam);
  }
  struct Seen {
    UINT message;
    HWND handle;
  };
  std::vector<Seen> seen;
};

TEST(WindowBinding, TheObjectSeesEverythingFromWmCreateOnWithItsHandle) {
  sim::desktop().reset();
  WNDCLASS windowClass = {};
  windowClass.lpfnWndProc = QUILLWNDPROC;
  windowClass.cbWndExtra = 4;
  windowClass.lpszClassName = "BindingTest";
  ASSERT_NE(RegisterClass(&windowClass), 0);

  RecordingWindow object;
  HWND window = CreateWindow("BindingTest", "t", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                             nullptr, nullptr, &object);
  ASSERT_NE(window, nullptr);
  ASSERT_GE(object.seen.size(), 2u);
  EXPECT_EQ(object.seen[0].message, WM_CREATE);  // WM_NCCREATE went to DefWindowProc
  for (const RecordingWindow::Seen& seen : object.seen) EXPECT_EQ(seen.handle, window);
  EXPECT_EQ(GetWindowLong(window, 0), reinterpret_cast<LONG_PTR>(&object));

  size_t before = object.seen.size();
  SendMessage(window, WM_USER, 0, 0);
  ASSERT_EQ(object.seen.size(), before + 1);
  EXPECT_EQ(object.seen.back().message, WM_USER);
  DestroyWindow(window);
  sim::desktop().reset();
}

TEST(WindowBinding, AWindowWithoutAnObjectGetsTheDefaultHandling) {
  sim::desktop().reset();
  WNDCLASS windowClass = {};
  windowClass.lpfnWndProc = QUILLWNDPROC;
  windowClass.cbWndExtra = 4;
  windowClass.lpszClassName = "Unbound";
  ASSERT_NE(RegisterClass(&windowClass), 0);
  HWND window = CreateWindow("Unbound", "t", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr,
                             nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(GetWindowLong(window, 0), 0);
  SendMessage(window, WM_CLOSE, 0, 0);  // DefWindowProc destroys it
  EXPECT_FALSE(IsWindow(window));
  sim::desktop().reset();
}

}  // namespace
}  // namespace qm
