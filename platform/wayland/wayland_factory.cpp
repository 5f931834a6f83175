// The Wayland input method's factory: builds the backend's record, its four objects and its
// program host once. Our own windows are the X11 backend's, whose record lives here too,
// since that backend's factory is not linked.
#include "platform/backend.h"
#include "platform/program_host.h"
#include "platform/wayland/wayland_backend.h"
#include "platform/x11/desktop.h"
#include "platform/x11/x11_backend.h"
#include "platform/x11/x11_program_host.h"

#include <cstdio>

namespace platform {

namespace {

// The X11 host with the compositor beside the display of our own windows.
class WaylandProgramHost : public x11::X11ProgramHost {
 public:
  bool open(char* why, int whySize) override {
    if (!x11::desktop().openForOwnWindows(why, whySize)) {
      char reason[200];
      std::snprintf(reason, sizeof reason, "%s", why);
      std::snprintf(why, static_cast<size_t>(whySize),
                    "%s (Quillmate's own windows need XWayland: `xwayland enable` in the sway "
                    "configuration)", reason);
      return false;
    }
    wayland::WaylandBackend& b = wayland::waylandBackend();
    if (!b.open(why, whySize)) return false;
    if (b.engine.unavailable()) {
      x11::desktop().setBackendNotices({
          "another input method holds the keyboard of seat " + b.engine.seatName() +
          (b.inputMethodHolder.empty() ? std::string(" (its program is not known here)")
                                       : ": " + b.inputMethodHolder) +
          "; Quillmate sees no keys until it ends"});
    }
    return true;
  }
  void close() override {
    wayland::waylandBackend().close();
    x11::X11ProgramHost::close();
  }
  void watchDesktopLoss(void (*onLost)()) override {
    wayland::waylandBackend().onLost = onLost;
    x11::X11ProgramHost::watchDesktopLoss(onLost);
  }
};

}  // namespace

Backend& backend() {
  static wayland::WaylandEvents events;
  static wayland::WaylandKeyboard keyboard;
  static wayland::WaylandAppWindows apps;
  static wayland::WaylandPresentation presentation;
  static Backend b{events, keyboard, apps, presentation};
  return b;
}

ProgramHost& programHost() {
  static WaylandProgramHost host;
  return host;
}

namespace x11 {

X11Backend& x11Backend() {
  static X11Backend bd;
  return bd;
}

}  // namespace x11

namespace wayland {

WaylandBackend& waylandBackend() {
  static WaylandBackend b;
  return b;
}

}  // namespace wayland

}  // namespace platform
