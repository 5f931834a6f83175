// File: platform/x11/x_error_trap.h
// Survives X errors that other clients cause us: a window that vanishes between the moment we
// learn its id and the moment we ask about it gives BadWindow, which must not end the program.
// One process-wide handler; an ErrorTrap on the stack collects the errors of its scope.
#pragma once

#include <X11/Xlib.h>

namespace platform::x11 {

class ErrorTrap;

// What the handler keeps: the traps alive, innermost first, and the request serials whose
// errors are dropped, oldest first (a range whose requests the server has all answered is
// done and makes room).
struct ErrorTraps {
  ErrorTrap* innermost = nullptr;
  struct IgnoredRange {
    Display* display;
    unsigned long first, last;
  };
  static constexpr int kIgnoredSize = 16;
  IgnoredRange ignored[kIgnoredSize] = {};
  int ignoredCount = 0;
};

// Installs the handler, which keeps its state in `traps` from now on; call it after FLTK has
// opened its display, since FLTK sets its own. Errors outside a trap are printed to stderr
// with their request code and otherwise ignored, so a stray error never ends the run.
void installErrorHandler(ErrorTraps& traps);

// While alive, errors on `display` are counted instead of printed. `failed()` syncs with the
// server first, so it sees the errors of every request made since the trap began.
class ErrorTrap {
 public:
  explicit ErrorTrap(Display* display);
  ~ErrorTrap();
  ErrorTrap(const ErrorTrap&) = delete;
  ErrorTrap& operator=(const ErrorTrap&) = delete;

  // Returns whether any request of this scope failed.
  bool failed();

 private:
  friend int handleXError(Display*, XErrorEvent*);
  Display* display_;
  ErrorTraps* traps_;   // where it is listed; null before any handler of ours
  ErrorTrap* outer_;
  int count_ = 0;
};

// While alive, errors of the requests made on `display` are dropped unseen whenever they
// come, with no round trip: for requests whose failure changes nothing (listening on a window
// that may be gone already), on the path of a key.
class ErrorsIgnored {
 public:
  explicit ErrorsIgnored(Display* display);
  ~ErrorsIgnored();
  ErrorsIgnored(const ErrorsIgnored&) = delete;
  ErrorsIgnored& operator=(const ErrorsIgnored&) = delete;

 private:
  Display* display_;
  unsigned long first_;
};

}  // namespace platform::x11
