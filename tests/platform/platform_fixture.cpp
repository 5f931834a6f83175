// The platform tests' fixture.
#include "tests/platform/platform_fixture.h"

#include <unistd.h>

#include "resources/program_resources.h"

namespace platform::test {

namespace {

LRESULT testWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  std::vector<Seen>& s = PlatformTest::seen();
  s.push_back(Seen{window, message, wParam, lParam});
  if (message == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProc(window, message, wParam, lParam);
}

}  // namespace

std::vector<Seen>& PlatformTest::seen() {
  static std::vector<Seen> s;
  return s;
}

std::vector<Seen> PlatformTest::seenOf(UINT message) {
  std::vector<Seen> out;
  for (const Seen& s : seen()) {
    if (s.message == message) out.push_back(s);
  }
  return out;
}

void PlatformTest::SetUp() {
  char buffer[4096];
  directory_ = getcwd(buffer, sizeof buffer) ? buffer : ".";
  sim.reset();
  setProgramResources(&qm::programResources());
  seen().clear();
}

void PlatformTest::TearDown() {
  sim.reset();
  seen().clear();
  if (chdir(directory_.c_str()) != 0) ADD_FAILURE() << "cannot return to " << directory_;
}

HWND PlatformTest::createTestWindow(const char* caption, HMENU menu) {
  WNDCLASS wc = {};
  wc.lpfnWndProc = testWindowProc;
  wc.cbWndExtra = 4;
  wc.lpszClassName = "TestWindow";
  RegisterClass(&wc);   // a second registration fails, the first one stays
  return CreateWindow("TestWindow", caption, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 320, 160, 0,
                      menu, 0, nullptr);
}

int PlatformTest::runLoop() {
  MSG m;
  while (GetMessage(&m, 0, 0, 0)) {
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
  return static_cast<int>(m.wParam);
}

bool windowVisible(HWND window) {
  WindowView view;
  return windowView(window, &view) && view.visible;
}

bool windowEnabled(HWND window) {
  WindowView view;
  return windowView(window, &view) && view.enabled;
}

int controlId(HWND control) {
  ControlView view;
  return controlView(control, &view) ? view.id : 0;
}

bool isMenu(HMENU menu) { return GetMenuItemCount(menu) >= 0; }

void grayMenuItem(HMENU menu, UINT id) {
  char text[80];
  GetMenuString(menu, id, text, sizeof text, MF_BYCOMMAND);
  ModifyMenu(menu, id, MF_BYCOMMAND | MF_STRING | MF_GRAYED, id, text);
}

}  // namespace platform::test
