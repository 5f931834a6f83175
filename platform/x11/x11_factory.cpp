// The X11 backend's factory: owns the backend's record (x11_backend.h), builds its four
// objects and its program host once and hands them to the core and main(). The host
// (x11_program_host.cpp) opens the desktop before the core asks for the objects.
#include "platform/backend.h"
#include "platform/x11/x11_backend.h"
#include "platform/x11/x11_events.h"
#include "platform/x11/x11_keyboard.h"
#include "platform/x11/x11_program_host.h"

namespace platform {

namespace x11 {

X11Backend& x11Backend() {
  static X11Backend bd;
  return bd;
}

}  // namespace x11

Backend& backend() {
  static x11::X11EventSource events;
  static x11::X11Keyboard keyboard;
  x11::X11Backend& bd = x11::x11Backend();
  static Backend b{events, keyboard, bd.appWindows, bd.presentation};
  return b;
}

ProgramHost& programHost() {
  static x11::X11ProgramHost host;
  return host;
}

}  // namespace platform
