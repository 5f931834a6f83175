// File: platform/x11/x11_backend.h
// Everything the X11 backend keeps, in one record: the desktop's connections, the focus as
// last read, our own windows on the screen, the X error traps, the watch for requests to end
// and the session's scale. Owned by the factory that is linked (x11_factory.cpp, and the
// factories of the backends whose own windows are these FLTK windows too); program start is
// its default. closeX11Backend lets go of what it holds and makes it new again.
#pragma once

#include "platform/x11/desktop.h"
#include "platform/x11/own_windows.h"
#include "platform/x11/window_font.h"
#include "platform/x11/x_error_trap.h"
#include "platform/x11/x11_app_windows.h"
#include "platform/x11/x11_presentation.h"
#include "platform/x11/x11_program_host.h"

#include <memory>
#include <optional>

namespace platform::x11 {

struct X11Backend {
  // A connection to the server was lost (the server ended, our window was killed): Xlib is
  // not called again, and the program ends with exit status 1 after onConnectionLost has
  // done what must happen without a display. First, so that it outlives the desktop.
  bool connectionLost = false;
  void (*onConnectionLost)() = nullptr;
  // Made anew rather than copied: its parts refer to one another (the keyboard state to the
  // layout).
  std::unique_ptr<Desktop> desktop = std::make_unique<Desktop>();
  X11AppWindows appWindows;
  X11Presentation presentation;
  OwnWindows ownWindows;
  ErrorTraps errorTraps;
  QuitWatch quitWatch;
  double screenScale = 1;   // read when the desktop opens (screen_scale.h)
  std::optional<WindowFont> systemFont;   // measured at its first use, at that scale
};

// The record of the backend linked (defined by its factory).
X11Backend& x11Backend();

// Lets go of everything: our own windows, the key grabs and keys held, the recording, the
// input connection, the watch for requests to end; then the record is as at program start.
// Safe to call twice. After the loss of the server only the desktop is forgotten, since no
// request may be made any more.
void closeX11Backend(X11Backend& bd);

}  // namespace platform::x11
