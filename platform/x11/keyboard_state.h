// File: platform/x11/keyboard_state.h
// The keyboard as the hook sees it: a 256-byte state by virtual key (bit 0x80 down, bit 0x01
// toggled) kept up to date from the recorded key events in server order, so that the state
// read while the hook handles a key is the state of that moment (a modifier that Sticky Keys
// latched or locked counts as held for the keys it applies to); and the key translation
// (ToAscii, VkKeyScan, OemKeyScan) over the real keyboard layout. Owned by the backend.
#pragma once

#include "platform/x11/key_recorder.h"
#include "platform/x11/keyboard_layout.h"

#include <cstdint>

namespace platform::x11 {

// A recorded key event in the form of a key message.
struct KeyMessage {
  uint8_t virtualKey = 0;
  uint32_t lParam = 0;   // scan-code word in bits 16-24, bit 30 was down, bit 31 release
  bool repeat = false;   // a key-down of a key that is already down (auto-repeat)
};

class KeyboardState {
 public:
  explicit KeyboardState(KeyboardLayout& layout) : layout_(layout) {}

  // Reads the keys held and the locks from the server (start-up, and after we lost track).
  void synchronize(Display* display);

  // Takes one recorded key event into the state and returns it as a key message.
  KeyMessage apply(const DeviceEvent& event);

  // The state byte of a virtual key.
  uint8_t key(uint8_t virtualKey) const { return keys_[virtualKey]; }
  const uint8_t* keys() const { return keys_; }
  void setKey(uint8_t virtualKey, uint8_t value) { keys_[virtualKey] = value; }

  // The layout group and core state in force at the last event.
  int group() const { return (lastState_ >> 13) & 3; }
  void setGroup(int group) { lastState_ = (lastState_ & ~0x6000u) | (unsigned(group & 3) << 13); }
  // The modifiers among `mask` in force now, as the last event tells them (its state is the
  // server's before that key; any key but a modifier or lock leaves them as they were).
  // False after a modifier key, which may have changed them: the server must be asked.
  bool modifiersNow(unsigned mask, unsigned& modifiers) const;

  // ToAscii over the layout: the character that the key of `scanWord` (or, when that names no
  // key, of `virtualKey`) types in `state`, with Shift and Caps Lock taken from `state`, and
  // the group, Num Lock and AltGr from the key event being handled. Control turns letters into
  // 1..26 and [ \ ] into 27..29 and leaves no character for other keys. Returns the count of
  // characters written to out (0 or 1).
  int toAscii(uint8_t virtualKey, uint16_t scanWord, const uint8_t state[256], uint8_t out[2]);

  // Whether the same key types a character outside ASCII (see typesNonAsciiKeysym); never
  // with Control down.
  bool typesNonAscii(uint8_t virtualKey, uint16_t scanWord, const uint8_t state[256]);

  // VkKeyScan: virtual key in the low byte, 1 in the high byte when Shift is needed; -1 when
  // no key of the current group types c.
  int16_t vkKeyScan(unsigned char c);

  // OemKeyScan: scan code in the low word, 1 in the high word when Shift is needed; -1 when
  // no key of the current group types c.
  int32_t oemKeyScan(unsigned char c);

  // The keycode of a virtual key in the current group (the first key found), 0 for none.
  unsigned keycodeOfVirtualKey(uint8_t virtualKey);

  // All back to zero: no key down, no lock, group 0.
  void reset();

 private:
  void setDown(uint8_t virtualKey, bool down);
  // Whether a key of this generic modifier (Shift, Control, Alt) is held.
  bool genericHeld(uint8_t generic) const;

  KeyboardLayout& layout_;
  uint8_t keys_[256] = {};
  bool keycodeDown_[256] = {};
  uint8_t keycodeKey_[256] = {};   // virtual key each held keycode was reported as
  uint8_t heldAs_[256] = {};       // how many held keycodes were reported as each virtual key
  unsigned lastState_ = 0;
  bool lastWasModifier_ = false;   // the last event was a modifier or lock key
};

}  // namespace platform::x11
