// The IBus backend's factory: builds its four objects and its program host once and hands
// them to the core and main(). Our own windows are the X11 backend's, whose record lives here
// too.
#include "platform/backend.h"
#include "platform/ibus/ibus_backend.h"
#include "platform/ibus/ibus_program_host.h"
#include "platform/x11/x11_backend.h"

namespace platform {

Backend& backend() {
  static ibus::IbusEventSource events;
  static ibus::IbusKeyboard keyboard;
  static ibus::IbusAppWindows apps;
  static ibus::IbusPresentation presentation;
  static Backend b{events, keyboard, apps, presentation};
  return b;
}

ProgramHost& programHost() {
  static ibus::IbusProgramHost host;
  return host;
}

namespace x11 {

X11Backend& x11Backend() {
  static X11Backend bd;
  return bd;
}

}  // namespace x11

}  // namespace platform
