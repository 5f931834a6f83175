// File: tests/platform/platform_fixture.h
// The fixture of the platform tests: a fresh simulated desktop and platform core for each
// test, the program's resources installed, a window class "TestWindow" whose procedure
// records every message, and the current directory put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backend_services.h"
#include "platform/platform.h"
#include "platform/sim/sim_desktop.h"

namespace platform::test {

struct Seen {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

class PlatformTest : public ::testing::Test {
 public:
  // The messages the test window procedure saw, and only those with this number.
  static std::vector<Seen>& seen();
  static std::vector<Seen> seenOf(UINT message);

 protected:
  void SetUp() override;
  void TearDown() override;

  // Registers "TestWindow" (4 extra bytes) and creates a visible top-level window of it.
  HWND createTestWindow(const char* caption = "Test", HMENU menu = 0);
  // Runs GetMessage / DispatchMessage until WM_QUIT; returns its exit code.
  int runLoop();
  sim::Desktop& sim = sim::desktop();

 private:
  std::string directory_;
};

// Questions about the core's windows and menus that the program never asks, answered from
// the views a backend reads (backend_services.h) and the menu calls the program makes.
bool windowVisible(HWND window);
bool windowEnabled(HWND window);
int controlId(HWND control);   // 0 for anything but a control
bool isMenu(HMENU menu);       // a live menu of ours
// Grays the item with command id `id`, its text and id kept.
void grayMenuItem(HMENU menu, UINT id);

}  // namespace platform::test
