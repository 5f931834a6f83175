// File: platform/x11/x11_events.h
// The backend's EventSource (platform/backend.h) on X11: one wait over FLTK's display, the
// input connection and the RECORD data connection, sleeping in FLTK's select() until one of
// them has input; no timer, no polling. Outside events are handed on only here.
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
};

}  // namespace platform::x11
