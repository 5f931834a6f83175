// The monitors of an X screen on Xvfb: one screen is one monitor; monitors defined with
// `xrandr --setmonitor` (with the server's own monitor left beside them, or replaced) are
// read, also after a change; a point finds the monitor that holds it, or the nearest.
#include <gtest/gtest.h>

#include "platform/x11/monitors.h"
#include "platform/x11/x_error_trap.h"
#include "tests/x11/xvfb_server.h"

#include <X11/extensions/Xrandr.h>

#include <string>

namespace {

using platform::POINT;
using platform::RECT;
using platform::x11::Monitors;

std::string text(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "-" + std::to_string(r.right) +
         "," + std::to_string(r.bottom);
}

class MonitorsOnXvfb : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.start({"-screen", "0", "3840x1080x24"}));
    display = XOpenDisplay(server.name().c_str());
    ASSERT_NE(display, nullptr);
    static platform::x11::ErrorTraps traps;
    platform::x11::installErrorHandler(traps);
  }
  void TearDown() override {
    if (display) XCloseDisplay(display);
  }
  int xrandr(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = {"xrandr"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return qmtest::runProgram(server.name(), argv);
  }
  // Waits for the server's word that the screen changed, as the program does.
  void waitForChange(Monitors& monitors) {
    bool changed = false;
    auto drain = [&] {
      while (XPending(display)) {
        XEvent event;
        XNextEvent(display, &event);
        changed = monitors.takeEvent(event) || changed;
      }
    };
    drain();
    EXPECT_TRUE(qmtest::waitOnFd(ConnectionNumber(display), drain, [&] { return changed; }));
  }

  qmtest::XvfbServer server;
  Display* display = nullptr;
};

TEST_F(MonitorsOnXvfb, SetMonitorSplitsTheScreen) {
  Monitors monitors(display);
  XSync(display, False);
  EXPECT_EQ(monitors.count(), 1);
  EXPECT_EQ(text(monitors.at(POINT{3000, 500})), "0,0-3840,1080");

  // Two halves beside the server's own monitor of the whole screen.
  ASSERT_EQ(xrandr({"--setmonitor", "left", "1920/508x1080/286+0+0", "none"}), 0);
  ASSERT_EQ(xrandr({"--setmonitor", "right", "1920/508x1080/286+1920+0", "none"}), 0);
  waitForChange(monitors);
  EXPECT_EQ(monitors.count(), 2);
  struct Case {
    POINT point;
    const char* monitor;
  };
  const Case cases[] = {
      {{0, 0}, "0,0-1920,1080"},        {{1919, 1079}, "0,0-1920,1080"},
      {{1920, 0}, "1920,0-3840,1080"},  {{3839, 500}, "1920,0-3840,1080"},
      {{5000, 500}, "1920,0-3840,1080"},   // beyond the screen: the nearest
      {{-10, 2000}, "0,0-1920,1080"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(text(monitors.at(c.point)), c.monitor) << c.point.x << "," << c.point.y;
}

TEST_F(MonitorsOnXvfb, AMonitorTakingTheOutputReplacesTheServersOwn) {
  Monitors monitors(display);
  XSync(display, False);
  ASSERT_EQ(xrandr({"--setmonitor", "wide", "2560/677x1080/286+0+0", "screen"}), 0);
  ASSERT_EQ(xrandr({"--setmonitor", "narrow", "1280/338x1080/286+2560+0", "none"}), 0);
  waitForChange(monitors);
  EXPECT_EQ(monitors.count(), 2);
  EXPECT_EQ(text(monitors.at(POINT{2559, 0})), "0,0-2560,1080");
  EXPECT_EQ(text(monitors.at(POINT{2560, 0})), "2560,0-3840,1080");
}

}  // namespace
