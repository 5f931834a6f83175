// File: platform/x11/extension_probe.h
// Which X extensions the server offers, asked once at start-up. RECORD observes the keys of
// every application, XTEST types keys into them, XKEYBOARD gives the layout group, Caps Lock
// and the full keyboard mapping. A missing one is named in a clear message at once.
#pragma once

#include <X11/Xlib.h>

namespace platform::x11 {

struct ExtensionSupport {
  bool record = false;
  bool xtest = false;
  bool xkb = false;
  int xtestOpcode = 0;    // major opcode of XTEST, to recognise our own FakeInput requests
  int xkbEventBase = 0;   // event code of XkbAnyEvent on the probed connection
};

// Asks the server behind `display` for each extension (and selects the use of XKEYBOARD on
// that connection). Returns the findings; `missing` receives a text such as
// "RECORD (keys of other applications cannot be seen)", or "" when all are present.
ExtensionSupport probeExtensions(Display* display, char* missing, int missingSize);

}  // namespace platform::x11
