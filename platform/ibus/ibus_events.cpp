#include "platform/ibus/ibus_backend.h"

#include "platform/ibus/input_method.h"
#include "platform/x11/desktop.h"

#include <FL/Fl.H>

namespace platform::ibus {

namespace {

// What the input method tells the user changes as the desktop chooses the engine or IBus
// goes: the main window follows.
void noticesMayHaveChanged() { x11::desktop().setBackendNotices(inputMethod().notices()); }

}  // namespace

void IbusEventSource::wait() {
  InputMethod& method = inputMethod();
  bool delivered = method.deliverEvents();
  if (!delivered) {
    Fl::wait(1e20);  // no timeout: FLTK sleeps until a descriptor has input
    delivered = method.deliverEvents();
  }
  if (delivered) noticesMayHaveChanged();
  x11::desktop().flush();
}

void IbusEventSource::yield() {
  inputMethod().flushTyping();
  x11::desktop().flush();
}

bool IbusEventSource::observesKeys() { return inputMethod().connected(); }

}  // namespace platform::ibus
