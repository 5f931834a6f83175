#include "platform/x11/keyboard_grab.h"

#include <time.h>

namespace platform::x11 {

namespace {

const char* grabStatusText(int status) {
  switch (status) {
    case AlreadyGrabbed: return "another client holds the keyboard";
    case GrabFrozen: return "the keyboard is frozen by another client's grab";
    case GrabNotViewable: return "the grab window is not viewable";
    case GrabInvalidTime: return "the grab time is invalid";
    default: return "the X server refused the keyboard grab";
  }
}

}  // namespace

bool KeyboardGrab::acquire() {
  if (held_) return true;
  int status = GrabSuccess;
  for (int attempt = 0; attempt < 10; ++attempt) {
    status = XGrabKeyboard(display_, DefaultRootWindow(display_), False, GrabModeAsync,
                           GrabModeAsync, CurrentTime);
    if (status == GrabSuccess) {
      held_ = true;
      why_ = "";
      return true;
    }
    if (status != AlreadyGrabbed && status != GrabFrozen) break;
    timespec pause = {0, 5 * 1000 * 1000};
    nanosleep(&pause, nullptr);
  }
  why_ = grabStatusText(status);
  return false;
}

void KeyboardGrab::release() {
  if (!held_) return;
  XUngrabKeyboard(display_, CurrentTime);
  XFlush(display_);
  held_ = false;
}

}  // namespace platform::x11
