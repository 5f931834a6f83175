#include "platform/x11/x11_events.h"

#include "platform/x11/desktop.h"

#include <FL/Fl.H>

namespace platform::x11 {

void X11EventSource::wait() {
  Desktop& d = desktop();
  d.readPending();
  if (d.deliverRecordedEvents()) return;
  d.flush();
  Fl::wait(1e20);  // no timeout: FLTK sleeps until a descriptor has input
  d.readPending();
  d.deliverRecordedEvents();
}

void X11EventSource::yield() { desktop().flush(); }

bool X11EventSource::observesKeys() { return desktop().hookAvailable(); }

}  // namespace platform::x11
