#include "platform/x11/monitors.h"

#include "platform/monitor_geometry.h"
#include "platform/x11/x_error_trap.h"

#include <X11/extensions/Xinerama.h>
#include <X11/extensions/Xrandr.h>

namespace platform::x11 {

Monitors::Monitors(Display* display) : display_(display) {
  int errorBase = 0;
  Window root = DefaultRootWindow(display_);
  if (XRRQueryExtension(display_, &randrEventBase_, &errorBase)) {
    XRRSelectInput(display_, root, RRScreenChangeNotifyMask);
  } else {
    randrEventBase_ = -1;
  }
  // A monitor defined or deleted tells no RandR event, only the root's ConfigureNotify.
  XWindowAttributes attributes;
  long mask = StructureNotifyMask;
  if (XGetWindowAttributes(display_, root, &attributes)) mask |= attributes.your_event_mask;
  XSelectInput(display_, root, mask);
}

bool Monitors::takeEvent(const XEvent& event) {
  const bool screenChanged = randrEventBase_ >= 0 && event.type == randrEventBase_ + RRScreenChangeNotify;
  const bool rootChanged =
      event.type == ConfigureNotify && event.xconfigure.window == DefaultRootWindow(display_);
  if (!screenChanged && !rootChanged) return false;
  if (screenChanged) XRRUpdateConfiguration(const_cast<XEvent*>(&event));
  stale_ = true;
  return true;
}

void Monitors::load() {
  stale_ = false;
  list_.clear();
  ErrorTrap trap(display_);
  int major = 0, minor = 0;
  if (randrEventBase_ >= 0 && XRRQueryVersion(display_, &major, &minor) &&
      (major > 1 || (major == 1 && minor >= 5))) {
    int count = 0;
    XRRMonitorInfo* monitors = XRRGetMonitors(display_, DefaultRootWindow(display_), True, &count);
    for (int i = 0; monitors && i < count; ++i) {
      const XRRMonitorInfo& m = monitors[i];
      if (m.width > 0 && m.height > 0) list_.push_back(RECT{m.x, m.y, m.x + m.width, m.y + m.height});
    }
    if (monitors) XRRFreeMonitors(monitors);
  }
  // The server's own monitor of an output stays beside monitors a user defines within it
  // (xrandr --setmonitor NAME GEOMETRY none): one that holds another whole is no monitor.
  std::vector<RECT> kept;
  for (const RECT& outer : list_) {
    bool holdsAnother = false;
    for (const RECT& inner : list_) {
      if (&inner == &outer) continue;
      if (inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
          inner.bottom <= outer.bottom && (inner.left != outer.left || inner.right != outer.right ||
                                           inner.top != outer.top || inner.bottom != outer.bottom))
        holdsAnother = true;
    }
    if (!holdsAnother) kept.push_back(outer);
  }
  list_ = kept;
  if (list_.empty() && XineramaIsActive(display_)) {
    int count = 0;
    XineramaScreenInfo* screens = XineramaQueryScreens(display_, &count);
    for (int i = 0; screens && i < count; ++i) {
      const XineramaScreenInfo& s = screens[i];
      list_.push_back(RECT{s.x_org, s.y_org, s.x_org + s.width, s.y_org + s.height});
    }
    if (screens) XFree(screens);
  }
  if (list_.empty()) {
    const int screen = DefaultScreen(display_);
    list_.push_back(RECT{0, 0, DisplayWidth(display_, screen), DisplayHeight(display_, screen)});
  }
}

RECT Monitors::at(POINT point) {
  if (stale_) load();
  return nearestMonitor(list_.data(), static_cast<int>(list_.size()), point);
}

RECT Monitors::ofPointer() {
  Window root = 0, child = 0;
  int x = 0, y = 0, localX = 0, localY = 0;
  unsigned mask = 0;
  ErrorTrap trap(display_);
  if (!XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &x, &y, &localX,
                     &localY, &mask)) {
    x = y = 0;
  }
  return at(POINT{x, y});
}

int Monitors::count() {
  if (stale_) load();
  return static_cast<int>(list_.size());
}

}  // namespace platform::x11
