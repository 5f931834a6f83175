// File: platform/x11/monitors.h
// The monitors of the X screen: RandR's monitors (also those `xrandr --setmonitor` makes; a
// monitor that holds another whole, as the server's own beside them, is left out), else
// Xinerama's screens, else the whole screen as one. Read when first asked and again
// after the server tells of a change. Owned by the desktop (desktop.h).
#pragma once

#include "platform/types.h"

#include <X11/Xlib.h>

#include <vector>

namespace platform::x11 {

class Monitors {
 public:
  // Asks the server to tell `display` of changes to the screen's configuration.
  explicit Monitors(Display* display);

  // The monitor holding the point (screen coordinates), the nearest one when none does.
  RECT at(POINT point);
  // The monitor holding the pointer: where the user is, and where our windows open.
  RECT ofPointer();
  int count();

  // True for a RandR event of the display (the monitors are read again when next asked).
  bool takeEvent(const XEvent& event);

 private:
  void load();

  Display* display_;
  int randrEventBase_ = -1;
  bool stale_ = true;
  std::vector<RECT> list_;
};

}  // namespace platform::x11
