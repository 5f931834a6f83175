// File: platform/x11/keyboard_grab.h
// Holds the keyboard while our popup is open, so that the keys the hook discards never reach
// the application (the hook still sees them: RECORD reports device events, grabbed or not).
// The grab is checked (another client may hold one) and always released: on close, on
// destruction, and when the program ends. Owned by the backend, on its input connection.
#pragma once

#include <X11/Xlib.h>

namespace platform::x11 {

class KeyboardGrab {
 public:
  explicit KeyboardGrab(Display* display) : display_(display) {}
  ~KeyboardGrab() { release(); }
  KeyboardGrab(const KeyboardGrab&) = delete;
  KeyboardGrab& operator=(const KeyboardGrab&) = delete;

  // Grabs the keyboard to the root window. When another client holds a grab, tries again a
  // few times within about 50 ms (a menu of another program may just be closing). Returns
  // whether we hold it; on failure `why()` says what the server answered, and keys typed
  // while the popup is open then also reach the application.
  bool acquire();

  // Lets go of the grab when we hold it and flushes at once. Safe to call at any time.
  void release();

  bool held() const { return held_; }
  const char* why() const { return why_; }

  // Drops the key events that the grab delivers to our connection: the hook has them from
  // RECORD already. Called whenever the connection has input.
  static bool isGrabbedKeyEvent(const XEvent& event) {
    return event.type == KeyPress || event.type == KeyRelease;
  }

 private:
  Display* display_;
  bool held_ = false;
  const char* why_ = "";
};

}  // namespace platform::x11
