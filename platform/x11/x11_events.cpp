#include "platform/x11/x11_events.h"

#include "platform/backend_services.h"
#include "platform/x11/desktop.h"

#include <FL/Fl.H>

namespace platform::x11 {

namespace {

// How long a frozen keyboard waits for the recorded copy of the key that froze it (on a
// loaded machine the copy can take a while; it is lost only when the recorder's queue ran
// over).
constexpr double kFrozenPatience = 1.0;


}  // namespace

void X11EventSource::wait() {
  Desktop& d = desktop();
  // A popup that closed and did not open again goes now.
  d.settlePopup();
  // The program has done what a choice asked of it: the keyboard held since is let go.
  if (openPopupMenu() == nullptr) d.releaseHeldKeyboard();
  d.readBuffered();
  // Keys handed on to the applications go out at once, the rest of what the hook asked too.
  const bool delivered = d.deliverRecordedEvents();
  d.flush();
  if (delivered) return;
  if (d.keyboardFrozen()) {
    // Fl::wait also returns for our own windows' events: only the whole patience spent
    // without the recorded copy thaws the keyboard.
    const double left = d.frozenSince() + kFrozenPatience - secondsNow();
    if (left > 0) Fl::wait(left);
    d.readAfterWait();
    if (!d.deliverRecordedEvents() && d.keyboardFrozen() &&
        secondsNow() - d.frozenSince() >= kFrozenPatience)
      d.thawKeyboard();
    d.flush();
    return;
  }
  Fl::wait(1e20);  // no timeout: FLTK sleeps until a descriptor has input
  d.readAfterWait();
  d.deliverRecordedEvents();
  d.flush();
}

void X11EventSource::yield() { desktop().flush(); }

bool X11EventSource::observesKeys() { return desktop().hookAvailable(); }

}  // namespace platform::x11
