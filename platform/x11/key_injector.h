// File: platform/x11/key_injector.h
// Types keys into other applications with XTEST, as presses and releases of the real
// keyboard's keys: the key of a key message's scan code, and real Shift and Control presses
// when the program changes those keys in its keyboard state. Every FakeInput request is
// followed by a NoOperation end mark, which the KeyRecorder uses to know our own events.
// The keys go with the connection's next flush (the program flushes before it waits and
// whenever it lets other applications run), so a typed completion takes few writes.
// Owned by the backend; it uses the same connection as the KeyRecorder's control side.
#pragma once

#include "platform/x11/keyboard_layout.h"

#include <X11/Xlib.h>

#include <cstdint>

namespace platform::x11 {

class Injector {
 public:
  Injector(Display* display, KeyboardLayout& layout) : display_(display), layout_(layout) {}
  ~Injector() { releaseOwnKeys(); }
  Injector(const Injector&) = delete;
  Injector& operator=(const Injector&) = delete;

  // Called before every key we send (the backend lets go of a keyboard it holds, which
  // would otherwise take our own keys).
  void setBeforeSend(void (*beforeSend)()) { beforeSend_ = beforeSend; }

  // False when the server has no XTEST: every call below then does nothing.
  void setAvailable(bool available) { available_ = available; }
  bool available() const { return available_; }

  // A key event of the user has been seen: the keys the server holds must be read again
  // before the next injection.
  void markStale() { stale_ = true; }
  // The same, for a key event of the user that we know: a press of ours that follows its
  // release is kept apart from it in time (see send()).
  void noteUserKey(unsigned keycode, bool press) {
    stale_ = true;
    lastKeycode_ = keycode;
    lastWasRelease_ = !press;
  }

  // Presses or releases one keycode. A press of a key that the server already holds is
  // preceded by its release, so that the application sees a new press (the user may still
  // hold the letter with which a completion was chosen).
  void key(unsigned keycode, bool press);

  // A key message for another application: the key of lParam's scan-code word, or when that
  // names none the first key of `keycodeForVirtualKey`; press for a key-down, release for a
  // key-up (bit 31 of lParam).
  void postKey(unsigned keycodeForVirtualKey, uint32_t lParam);

  // Brings the real Shift or Control key to `down`: presses the left one when none is held,
  // releases every held one otherwise; up with none held, unlatches and unlocks it (Sticky
  // Keys). `generic` is 0x10 (Shift) or 0x11 (Control).
  void setModifier(uint8_t generic, bool down);

  // Whether the server holds a key of this kind (Shift, Control) as last read or injected.
  bool modifierHeld(uint8_t generic);

  // Releases every key that we pressed and did not release (the end of the program).
  void releaseOwnKeys();

  // Puts the bookkeeping back to the start state (nothing pressed by us, state unknown).
  void reset();

 private:
  void refreshHeld();
  void send(unsigned keycode, bool press);

  Display* display_;
  KeyboardLayout& layout_;
  void (*beforeSend_)() = nullptr;
  bool available_ = false;
  bool stale_ = true;
  bool held_[256] = {};       // keys the server holds, as last read plus what we sent since
  bool pressedByUs_[256] = {};
  // The last key event sent or seen: a press of the key just released waits a millisecond.
  unsigned lastKeycode_ = 0;
  bool lastWasRelease_ = false;
};

}  // namespace platform::x11
