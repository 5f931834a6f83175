// The keyboard state and translation on Windows: the state is the one the low-level hook
// follows (never GetKeyState of another thread), the translation that of the layout of the
// foreground window's thread.
#include "platform/win32/desktop.h"
#include "platform/win32/key_typing.h"
#include "platform/win32/win32_backend.h"
#include "platform/win32/native.h"

#include <cstring>

namespace platform::win32 {

namespace {

HKL layout() { return static_cast<HKL>(desktop().foregroundLayout()); }

struct RealModifier {
  uint8_t generic;
  uint8_t left;
  uint8_t right;
};
constexpr RealModifier kRealModifiers[] = {
    {VK_SHIFT, VK_LSHIFT, VK_RSHIFT},
    {VK_CONTROL, VK_LCONTROL, VK_RCONTROL},
};

}  // namespace

int16_t Win32Keyboard::keyState(int virtualKey) {
  BYTE b = desktop().key(virtualKey);
  int16_t result = (b & 0x80) ? static_cast<int16_t>(0xFF80) : 0;
  if (b & 1) result = static_cast<int16_t>(result | 1);
  return result;
}

void Win32Keyboard::getState(BYTE* state256) { std::memcpy(state256, desktop().keys(), 256); }

// Shift and Control become real presses and releases where the applications have them
// otherwise (so they read them as the program means: Control the user holds reached them
// even while the program's own state may have it released already); the locks stay as the
// keyboard has them; the rest is taken as given.
void Win32Keyboard::setState(const BYTE* state256) {
  Desktop& d = desktop();
  for (const RealModifier& row : kRealModifiers) {
    const bool want = state256[row.generic] & 0x80;
    const bool had = d.downForApplications(row.left) || d.downForApplications(row.right);
    if (want && !had) {
      d.typeKey(row.left, MapVirtualKeyW(row.left, MAPVK_VK_TO_VSC), false, false);
    } else if (!want && had) {
      // Whichever side the user holds is let go.
      for (uint8_t side : {row.left, row.right}) {
        if (!d.downForApplications(side)) continue;
        d.typeKey(side, MapVirtualKeyW(side, MAPVK_VK_TO_VSC), side == VK_RCONTROL, true);
      }
    }
    if (want == ((d.key(row.generic) & 0x80) != 0)) continue;
    if (want) {
      d.setKey(row.left, static_cast<BYTE>(d.key(row.left) | 0x80));
    } else {
      for (uint8_t side : {row.left, row.right})
        d.setKey(side, static_cast<BYTE>(d.key(side) & ~0x80));
    }
    d.setKey(row.generic, static_cast<BYTE>((d.key(row.generic) & ~0x80) | (want ? 0x80 : 0)));
  }
  for (int key = 0; key < 256; ++key) {
    bool real = false;
    for (const RealModifier& row : kRealModifiers)
      real |= key == row.generic || key == row.left || key == row.right;
    if (real) continue;
    BYTE value = state256[key];
    if (key == VK_CAPITAL || key == VK_NUMLOCK)
      value = static_cast<BYTE>((value & ~1) | (d.key(key) & 1));
    d.setKey(key, value);
  }
}

int Win32Keyboard::toAscii(UINT virtualKey, UINT scanWord, const BYTE* state256, WORD* chars,
                           UINT flags) {
  return ToAsciiEx(virtualKey, scanWord, state256, chars, flags, layout());
}

// Asked without changing the thread's dead-key state (flag 4), so a dead key stays pending
// for the application that gets it.
bool Win32Keyboard::typesNonAscii(UINT virtualKey, UINT scanWord, const BYTE* state256) {
  if (state256[VK_CONTROL] & 0x80) return false;
  wchar_t chars[4] = {};
  int n = ToUnicodeEx(virtualKey, scanWord, state256, chars, 4, 4, layout());
  if (n < 0) return true;   // a dead key: it begins an accented letter
  return n >= 1 && chars[0] >= 0x80;
}

// Every byte of the program's text has a way to be typed (key_typing.h): the layout's key,
// with AltGr where the layout needs it, or the character itself as Unicode input.
int16_t Win32Keyboard::vkKeyScan(char c) {
  return keyForByte(static_cast<unsigned char>(c), layout()).vkKeyScan;
}

DWORD Win32Keyboard::oemKeyScan(WORD c) {
  if (c > 0xFF) return 0xFFFFFFFFu;
  return keyForByte(static_cast<unsigned char>(c), layout()).oemKeyScan;
}

// What the low-level hook swallows from now on (desktop.h).
void Win32Keyboard::setTakenKeys(const TakenKeys& keys) { desktop().setTakenKeys(keys); }

}  // namespace platform::win32
