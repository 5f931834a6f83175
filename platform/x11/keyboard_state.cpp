#include "platform/x11/keyboard_state.h"

#include "platform/x11/virtual_keys.h"

#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <utility>

namespace platform::x11 {

namespace {

constexpr uint8_t kDown = 0x80;
constexpr uint8_t kToggled = 0x01;

bool isGenericModifier(uint8_t key) {
  return key == vk::Shift || key == vk::Control || key == vk::Menu;
}

}  // namespace

void KeyboardState::reset() {
  for (uint8_t& b : keys_) b = 0;
  for (bool& b : keycodeDown_) b = false;
  for (uint8_t& b : keycodeKey_) b = 0;
  for (uint8_t& n : heldAs_) n = 0;
  lastState_ = 0;
  lastWasModifier_ = false;
}

bool KeyboardState::modifiersNow(unsigned mask, unsigned& modifiers) const {
  if (lastWasModifier_) return false;
  modifiers = lastState_ & mask;
  return true;
}

void KeyboardState::setDown(uint8_t virtualKey, bool down) {
  if (!virtualKey) return;
  if (down) keys_[virtualKey] |= kDown;
  else keys_[virtualKey] &= static_cast<uint8_t>(~kDown);
}

void KeyboardState::synchronize(Display* display) {
  reset();
  XkbStateRec xkb;
  if (XkbGetState(display, XkbUseCoreKbd, &xkb) == Success) {
    lastState_ = (unsigned(xkb.mods) & 0xFF) | (unsigned(xkb.group & 3) << 13);
    if (xkb.locked_mods & LockMask) keys_[vk::Capital] |= kToggled;
    if (xkb.locked_mods & layout_.numLockMask()) keys_[vk::NumLock] |= kToggled;
  }
  char held[32];
  XQueryKeymap(display, held);
  for (int keycode = 8; keycode < 256; ++keycode) {
    if (!(held[keycode / 8] & (1 << (keycode % 8)))) continue;
    DeviceEvent press;
    press.kind = DeviceEvent::KeyDown;
    press.code = static_cast<uint8_t>(keycode);
    press.state = static_cast<uint16_t>(lastState_);
    uint8_t locks[2] = {keys_[vk::Capital], keys_[vk::NumLock]};
    apply(press);
    keys_[vk::Capital] = static_cast<uint8_t>((keys_[vk::Capital] & kDown) | (locks[0] & kToggled));
    keys_[vk::NumLock] = static_cast<uint8_t>((keys_[vk::NumLock] & kDown) | (locks[1] & kToggled));
  }
}

KeyMessage KeyboardState::apply(const DeviceEvent& event) {
  KeyMessage message;
  unsigned keycode = event.code;
  bool press = event.kind == DeviceEvent::KeyDown;
  int eventGroup = (event.state >> 13) & 3;
  unsigned numLockMask = layout_.numLockMask();
  bool numLock = numLockMask && (event.state & numLockMask);

  uint8_t key = press || !keycodeDown_[keycode] ? layout_.virtualKey(keycode, eventGroup, numLock)
                                                : keycodeKey_[keycode];
  bool wasDown = keycodeDown_[keycode];
  bool altDown = keys_[vk::Menu] & kDown;
  message.virtualKey = key;
  message.repeat = press && wasDown;
  message.lParam = keyLParam(scanWordOfKeycode(keycode), !press, wasDown, altDown);

  // The locks as the server had them before this event; a Caps Lock press toggles at once.
  if (key != vk::Capital)
    keys_[vk::Capital] = static_cast<uint8_t>((keys_[vk::Capital] & kDown) |
                                              ((event.state & LockMask) ? kToggled : 0));
  else if (press && !wasDown)
    keys_[vk::Capital] ^= kToggled;
  if (key != vk::NumLock && numLockMask)
    keys_[vk::NumLock] = static_cast<uint8_t>((keys_[vk::NumLock] & kDown) |
                                              (numLock ? kToggled : 0));
  else if (key == vk::NumLock && press && !wasDown)
    keys_[vk::NumLock] ^= kToggled;

  if (wasDown && heldAs_[keycodeKey_[keycode]] > 0) --heldAs_[keycodeKey_[keycode]];
  if (press) ++heldAs_[key];
  keycodeDown_[keycode] = press;
  keycodeKey_[keycode] = press ? key : 0;
  const KeySym keysym = layout_.keysymAt(keycode, eventGroup, 0);
  lastWasModifier_ = IsModifierKey(keysym);
  uint8_t sided = sidedVirtualKey(keysym);
  if (sided) setDown(sided, press);
  if (isGenericModifier(key)) {
    // Shift stays down while either Shift key is held, and so do Control and Alt.
    setDown(key, genericHeld(key));
  } else {
    setDown(key, press);
    // Sticky Keys: a modifier pressed and released before this key (latched), or locked,
    // is in the key's state though no key of it is held; for this key it counts as held.
    for (const auto& [generic, mask] : {std::pair<uint8_t, unsigned>{vk::Shift, ShiftMask},
                                        {vk::Control, ControlMask},
                                        {vk::Menu, Mod1Mask}})
      if (!genericHeld(generic)) setDown(generic, (event.state & mask) != 0);
  }
  lastState_ = event.state;
  return message;
}

bool KeyboardState::genericHeld(uint8_t generic) const { return heldAs_[generic] > 0; }

int KeyboardState::toAscii(uint8_t virtualKey, uint16_t scanWord, const uint8_t state[256],
                           uint8_t out[2]) {
  unsigned keycode = keycodeOfScanWord(scanWord);
  if (!keycode) keycode = keycodeOfVirtualKey(virtualKey);
  if (!keycode) return 0;
  // Group, Num Lock and the third level come from the event; Shift and Caps Lock from the
  // state that the caller hands in, which it may have changed.
  unsigned core = lastState_ & ~unsigned(ShiftMask | LockMask | ControlMask);
  if (state[vk::Shift] & kDown) core |= ShiftMask;
  if (state[vk::Capital] & kToggled) core |= LockMask;
  int c = characterOfKeysym(layout_.translate(keycode, core));
  if (c < 0) return 0;
  if (state[vk::Control] & kDown) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) c &= 0x1F;
    else if (c >= '[' && c <= ']') c -= 0x40;
    else if (c != ' ') return 0;
  }
  out[0] = static_cast<uint8_t>(c);
  out[1] = 0;
  return 1;
}

bool KeyboardState::typesNonAscii(uint8_t virtualKey, uint16_t scanWord,
                                  const uint8_t state[256]) {
  if (state[vk::Control] & kDown) return false;
  unsigned keycode = keycodeOfScanWord(scanWord);
  if (!keycode) keycode = keycodeOfVirtualKey(virtualKey);
  if (!keycode) return false;
  unsigned core = lastState_ & ~unsigned(ShiftMask | LockMask | ControlMask);
  if (state[vk::Shift] & kDown) core |= ShiftMask;
  if (state[vk::Capital] & kToggled) core |= LockMask;
  return typesNonAsciiKeysym(layout_.translate(keycode, core));
}

int16_t KeyboardState::vkKeyScan(unsigned char c) {
  unsigned keycode = 0;
  bool shift = false;
  if (!layout_.findCharacter(c, group(), keycode, shift)) return -1;
  uint8_t key = layout_.virtualKey(keycode, group(), false);
  if (!key) return -1;
  return static_cast<int16_t>((shift ? 0x100 : 0) | key);
}

int32_t KeyboardState::oemKeyScan(unsigned char c) {
  unsigned keycode = 0;
  bool shift = false;
  if (!layout_.findCharacter(c, group(), keycode, shift)) return -1;
  return static_cast<int32_t>((shift ? 0x10000 : 0) | (scanWordOfKeycode(keycode) & 0xFF));
}

unsigned KeyboardState::keycodeOfVirtualKey(uint8_t virtualKey) {
  if (!virtualKey) return 0;
  for (int keycode = layout_.minKeycode(); keycode <= layout_.maxKeycode(); ++keycode)
    if (layout_.virtualKey(keycode, group(), false) == virtualKey) return unsigned(keycode);
  return 0;
}

}  // namespace platform::x11
