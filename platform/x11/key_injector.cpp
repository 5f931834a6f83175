#include "platform/x11/key_injector.h"

#include "platform/x11/virtual_keys.h"

#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace platform::x11 {

namespace {

struct ModifierKeys {
  uint8_t generic;
  KeySym left;
  KeySym right;
  unsigned mask;   // its core modifier
};

// generic virtual key   left keysym    right keysym   modifier
constexpr ModifierKeys kModifierKeys[] = {
    {vk::Shift, XK_Shift_L, XK_Shift_R, ShiftMask},
    {vk::Control, XK_Control_L, XK_Control_R, ControlMask},
};

const ModifierKeys* modifierKeys(uint8_t generic) {
  for (const ModifierKeys& row : kModifierKeys)
    if (row.generic == generic) return &row;
  return nullptr;
}

}  // namespace

void Injector::reset() {
  for (bool& b : held_) b = false;
  for (bool& b : pressedByUs_) b = false;
  stale_ = true;
  lastKeycode_ = 0;
  lastWasRelease_ = false;
}

void Injector::refreshHeld() {
  if (!stale_) return;
  char keys[32];
  XQueryKeymap(display_, keys);
  for (int keycode = 0; keycode < 256; ++keycode)
    held_[keycode] = keys[keycode / 8] & (1 << (keycode % 8));
  stale_ = false;
}

// A release and a press of the same key with the same server time read as the key's
// auto-repeat to some toolkits, which then drop the press (a doubled letter arrives once). The
// server stamps events in milliseconds, so such a press is delayed by one: its time differs.
void Injector::send(unsigned keycode, bool press) {
  if (beforeSend_) beforeSend_();
  const unsigned long delayMs = press && lastWasRelease_ && lastKeycode_ == keycode ? 1 : 0;
  XTestFakeKeyEvent(display_, keycode, press ? True : False, delayMs);
  XNoOp(display_);
  held_[keycode] = press;
  pressedByUs_[keycode] = press;
  lastKeycode_ = keycode;
  lastWasRelease_ = !press;
}

void Injector::key(unsigned keycode, bool press) {
  if (!available_ || keycode < 8 || keycode > 255) return;
  refreshHeld();
  if (press && held_[keycode]) send(keycode, false);
  send(keycode, press);
}

void Injector::postKey(unsigned keycodeForVirtualKey, uint32_t lParam) {
  unsigned keycode = keycodeOfScanWord(static_cast<uint16_t>((lParam >> 16) & 0x1FF));
  if (!keycode) keycode = keycodeForVirtualKey;
  if (!keycode) return;  // no key of this keyboard makes it: dropped, like a refused post
  key(keycode, (lParam & 0x80000000u) == 0);
}

bool Injector::modifierHeld(uint8_t generic) {
  const ModifierKeys* row = modifierKeys(generic);
  if (!row || !available_) return false;
  refreshHeld();
  for (int keycode = layout_.minKeycode(); keycode <= layout_.maxKeycode(); ++keycode) {
    if (!held_[keycode]) continue;
    KeySym sym = layout_.keysymAt(keycode, 0, 0);
    if (sym == row->left || sym == row->right) return true;
  }
  return false;
}

void Injector::setModifier(uint8_t generic, bool down) {
  const ModifierKeys* row = modifierKeys(generic);
  if (!row || !available_) return;
  refreshHeld();
  if (!down && !modifierHeld(generic)) {
    // Up, though no key of it is held: Sticky Keys may have it latched or locked, which
    // would reach the keys we type as much as a held key. Let go of that instead.
    XkbStateRec state = {};
    if (XkbGetState(display_, XkbUseCoreKbd, &state) != Success) return;
    if (state.locked_mods & row->mask) XkbLockModifiers(display_, XkbUseCoreKbd, row->mask, 0);
    if (state.latched_mods & row->mask) XkbLatchModifiers(display_, XkbUseCoreKbd, row->mask, 0);
    return;
  }
  if (down == modifierHeld(generic)) return;
  if (down) {
    unsigned keycode = layout_.keycodeOf(row->left);
    if (!keycode) keycode = layout_.keycodeOf(row->right);
    if (keycode) send(keycode, true);
  } else {
    for (int keycode = layout_.minKeycode(); keycode <= layout_.maxKeycode(); ++keycode) {
      if (!held_[keycode]) continue;
      KeySym sym = layout_.keysymAt(keycode, 0, 0);
      if (sym == row->left || sym == row->right) send(keycode, false);
    }
  }
}

void Injector::releaseOwnKeys() {
  if (!available_) return;
  bool any = false;
  for (int keycode = 8; keycode < 256; ++keycode) {
    if (!pressedByUs_[keycode]) continue;
    send(keycode, false);
    any = true;
  }
  if (any) XFlush(display_);
}

}  // namespace platform::x11
