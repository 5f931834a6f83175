#include "platform/x11/x11_keyboard.h"

#include "platform/virtual_keys.h"
#include "platform/x11/desktop.h"
#include "platform/x11/virtual_keys.h"

#include <cstring>

namespace platform::x11 {

namespace {

struct ModifierRow {
  uint8_t generic;
  uint8_t left;
  uint8_t right;
};

// The modifiers whose down bit SetKeyboardState turns into real key presses.
// generic       left           right
constexpr ModifierRow kRealModifiers[] = {
    {vk::Shift, vk::LShift, vk::RShift},
    {vk::Control, vk::LControl, vk::RControl},
};

}  // namespace

int16_t X11Keyboard::keyState(int virtualKey) {
  BYTE b = desktop().keyboard().key(static_cast<uint8_t>(virtualKey & 0xFF));
  int16_t result = (b & kKeyDown) ? static_cast<int16_t>(0xFF80) : 0;
  if (b & kKeyToggled) result = static_cast<int16_t>(result | 1);
  return result;
}

void X11Keyboard::getState(BYTE* state256) {
  std::memcpy(state256, desktop().keyboard().keys(), 256);
}

void X11Keyboard::setState(const BYTE* state256) {
  KeyboardState& state = desktop().keyboard();
  for (const ModifierRow& row : kRealModifiers) {
    bool want = state256[row.generic] & kKeyDown;
    bool had = state.key(row.generic) & kKeyDown;
    if (want == had) continue;
    desktop().injector().setModifier(row.generic, want);
    BYTE down = want ? kKeyDown : 0;
    state.setKey(row.generic, static_cast<BYTE>((state.key(row.generic) & ~kKeyDown) | down));
    state.setKey(row.left, static_cast<BYTE>((state.key(row.left) & ~kKeyDown) | down));
    if (!want) state.setKey(row.right, static_cast<BYTE>(state.key(row.right) & ~kKeyDown));
  }
  // The other entries are taken as given, except the locks: the real Caps Lock and Num Lock
  // stay as the keyboard has them.
  for (int key = 0; key < 256; ++key) {
    bool real = key == vk::Shift || key == vk::Control || key == vk::LShift || key == vk::RShift ||
                key == vk::LControl || key == vk::RControl;
    if (real) continue;
    BYTE value = state256[key];
    if (key == vk::Capital || key == vk::NumLock)
      value = static_cast<BYTE>((value & ~kKeyToggled) | (state.key(uint8_t(key)) & kKeyToggled));
    state.setKey(static_cast<uint8_t>(key), value);
  }
}

int X11Keyboard::toAscii(UINT virtualKey, UINT scanWord, const BYTE* state256, WORD* chars,
                         UINT) {
  uint8_t out[2] = {};
  int count = desktop().keyboard().toAscii(static_cast<uint8_t>(virtualKey),
                                           static_cast<uint16_t>(scanWord & 0x1FF), state256, out);
  if (count == 1 && chars) chars[0] = out[0];
  return count;
}

bool X11Keyboard::typesNonAscii(UINT virtualKey, UINT scanWord, const BYTE* state256) {
  return desktop().keyboard().typesNonAscii(static_cast<uint8_t>(virtualKey),
                                            static_cast<uint16_t>(scanWord & 0x1FF), state256);
}

int16_t X11Keyboard::vkKeyScan(char c) {
  return desktop().keyboard().vkKeyScan(static_cast<unsigned char>(c));
}

DWORD X11Keyboard::oemKeyScan(WORD c) {
  if (c > 0xFF) return 0xFFFFFFFFu;
  int32_t result = desktop().keyboard().oemKeyScan(static_cast<unsigned char>(c));
  return result < 0 ? 0xFFFFFFFFu : static_cast<DWORD>(result);
}

void X11Keyboard::setTakenKeys(const TakenKeys& keys) { desktop().setTakenKeys(keys); }

}  // namespace platform::x11
