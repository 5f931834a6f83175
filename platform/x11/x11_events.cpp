#include "platform/x11/x11_events.h"

#include "platform/backend_services.h"
#include "platform/x11/desktop.h"

#include <FL/Fl.H>

namespace platform::x11 {

namespace {

// How long a frozen keyboard waits for the recorded copy of the key that froze it.
constexpr double kFrozenPatience = 0.25;

}  // namespace

void X11EventSource::wait() {
  Desktop& d = desktop();
  // The program has done what a choice asked of it: the keyboard held since is let go.
  if (openPopupMenu() == nullptr) d.releaseHeldKeyboard();
  d.readPending();
  if (d.deliverRecordedEvents()) return;
  d.flush();
  if (d.keyboardFrozen()) {
    Fl::wait(kFrozenPatience);
    d.readPending();
    if (!d.deliverRecordedEvents() && d.keyboardFrozen()) d.thawKeyboard();
    return;
  }
  Fl::wait(1e20);  // no timeout: FLTK sleeps until a descriptor has input
  d.readPending();
  d.deliverRecordedEvents();
}

void X11EventSource::yield() { desktop().flush(); }

bool X11EventSource::observesKeys() { return desktop().hookAvailable(); }

}  // namespace platform::x11
