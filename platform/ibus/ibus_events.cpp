#include "platform/ibus/ibus_backend.h"

#include "platform/ibus/input_method.h"
#include "platform/x11/desktop.h"

#include <FL/Fl.H>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace platform::ibus {

namespace {

// What the input method tells the user changes as the desktop chooses the engine or IBus
// goes: the main window follows, and standard error hears of it.
void noticesMayHaveChanged() {
  const std::vector<std::string> now = inputMethod().notices();
  const std::vector<std::string>& told = x11::desktop().backendNotices();
  if (now == told) return;
  for (const std::string& line : now)
    if (std::find(told.begin(), told.end(), line) == told.end())
      std::fprintf(stderr, "quillmate: %s\n", line.c_str());
  // Only the line that the engine is not chosen yet can go.
  if (now.size() < told.size())
    std::fprintf(stderr, "quillmate: Quillmate is the input source: keys come\n");
  x11::desktop().setBackendNotices(now);
}

}  // namespace

void IbusEventSource::wait() {
  InputMethod& method = inputMethod();
  // A popup that closed and did not open again goes now.
  method.settlePopup();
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
