// The X11 backend's factory: builds its four objects and its program host once and hands
// them to the core and main(). The host (x11_program_host.cpp) opens the desktop before the
// core asks for the objects.
#include "platform/backend.h"
#include "platform/x11/desktop.h"
#include "platform/x11/own_windows.h"
#include "platform/x11/x_error_trap.h"
#include "platform/x11/x11_app_windows.h"
#include "platform/x11/x11_events.h"
#include "platform/x11/x11_keyboard.h"
#include "platform/x11/x11_presentation.h"
#include "platform/x11/x11_program_host.h"

namespace platform {

Backend& backend() {
  static x11::X11EventSource events;
  static x11::X11Keyboard keyboard;
  static Backend b{events, keyboard, x11::appWindows(), x11::presentation()};
  return b;
}

ProgramHost& programHost() {
  static x11::X11ProgramHost host;
  return host;
}

namespace x11 {

X11Presentation& presentation() {
  static X11Presentation p;
  return p;
}

}  // namespace x11

}  // namespace platform
