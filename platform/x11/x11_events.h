// File: platform/x11/x11_events.h
// The backend's EventSource (platform/backend.h) on X11: one wait over FLTK's display, the
// input connection, the RECORD data connection and the accessibility bus, sleeping in FLTK's
// select() until one of them has input; no timer, no polling. A connection is read when it
// wakes the wait (and before it, only what a library has already taken from its socket), so
// the keys of one wake cost one read each; outside events are handed on only here.
//
//   [X] Every key press and release of every application to the hook chain, in server order,
//       only while the program waits; our own typed keys never
//   [X] Clicks and typing in our own windows, through FLTK, to the core (menu commands, dialog
//       actions, message box answers, popup choices); a click beside the popup dismisses it
//   [ ] Discarding a key that an application already has: X delivers keys before anyone can
//       look at them. Only the keys that choose from the open popup (Control+letter) are
//       grabbed, so a choice the hook discards never reaches the application; every other key
//       has reached it already, and the hook is told so.
//   [ ] Key messages posted to our own windows for keys: FLTK has the real key already.
#pragma once

#include "platform/backend.h"

namespace platform::x11 {

class X11EventSource : public EventSource {
 public:
  // Delivers what is queued (recorded keys to the hook first), else sleeps until FLTK has
  // handled some input of our windows or the recording or input connection has data.
  void wait() override;
  // Sends what we asked of the server; other applications run on their own anyway.
  void yield() override;
  // False when RECORD or the keyboard map is missing (the start-up probe said which).
  bool observesKeys() override;
  // No: the X11 desktop observes every key of every application.
  bool isInputMethod() override { return false; }
};

}  // namespace platform::x11
