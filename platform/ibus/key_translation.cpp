#include "platform/ibus/key_translation.h"

#include "platform/virtual_keys.h"
#include "platform/x11/virtual_keys.h"

#include <ibus.h>

#include <cctype>

namespace platform::ibus {

namespace {

struct KeypadRow {
  uint32_t keyval;
  char character;
};

// keypad keyval      character (with Num Lock the keyval is already the digit's)
constexpr KeypadRow kKeypadTable[] = {
    {IBUS_KEY_KP_Space, ' '},    {IBUS_KEY_KP_Multiply, '*'}, {IBUS_KEY_KP_Add, '+'},
    {IBUS_KEY_KP_Subtract, '-'}, {IBUS_KEY_KP_Decimal, '.'},  {IBUS_KEY_KP_Divide, '/'},
    {IBUS_KEY_KP_Equal, '='},    {IBUS_KEY_KP_Separator, ','},
};

struct ControlRow {
  uint32_t keyval;
  uint8_t character;
};

// keyval               character
constexpr ControlRow kControlTable[] = {
    {IBUS_KEY_BackSpace, 8},  {IBUS_KEY_Tab, 9},      {IBUS_KEY_ISO_Left_Tab, 9},
    {IBUS_KEY_Return, 13},    {IBUS_KEY_KP_Enter, 13}, {IBUS_KEY_Escape, 27},
};

// The US keyboard's shifted characters and the unshifted ones of the same keys.
constexpr char kShifted[] = "~!@#$%^&*()_+{}|:\"<>?";
constexpr char kUnshifted[] = "`1234567890-=[]\\;',./";

// The virtual key of an ASCII character on a US keyboard, and whether it needs Shift.
int16_t usKeyOf(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<int16_t>(std::toupper(c));
  if (c >= 'A' && c <= 'Z') return static_cast<int16_t>(0x100 | c);
  if (c >= '0' && c <= '9') return c;
  if (c == ' ') return VK_SPACE;
  for (int i = 0; kShifted[i]; ++i) {
    const bool shifted = kShifted[i] == c;
    if (!shifted && kUnshifted[i] != c) continue;
    // The keysym of the unshifted character names the key.
    const uint8_t key = x11::virtualKeyOfKeysym(static_cast<unsigned char>(kUnshifted[i]));
    return static_cast<int16_t>((shifted ? 0x100 : 0) | key);
  }
  return -1;
}

}  // namespace

bool isRelease(const KeyInput& key) { return (key.state & IBUS_RELEASE_MASK) != 0; }
bool controlHeld(const KeyInput& key) { return (key.state & IBUS_CONTROL_MASK) != 0; }
bool altHeld(const KeyInput& key) { return (key.state & IBUS_MOD1_MASK) != 0; }
bool shiftHeld(const KeyInput& key) { return (key.state & IBUS_SHIFT_MASK) != 0; }
bool capsLockOn(const KeyInput& key) { return (key.state & IBUS_LOCK_MASK) != 0; }
bool numLockOn(const KeyInput& key) { return (key.state & IBUS_MOD2_MASK) != 0; }

uint8_t virtualKeyOf(const KeyInput& key) {
  uint8_t virtualKey = x11::virtualKeyOfKeysym(key.keyval);
  if (!virtualKey) virtualKey = x11::virtualKeyOfPosition(key.keycode + 8);
  return virtualKey ? virtualKey : x11::vk::Unnamed;
}

uint8_t sidedVirtualKeyOf(const KeyInput& key) { return x11::sidedVirtualKey(key.keyval); }

uint32_t keyDataOf(const KeyInput& key, bool wasDown) {
  return x11::keyLParam(x11::scanWordOfKeycode(key.keycode + 8), isRelease(key), wasDown,
                        altHeld(key));
}

bool isModifierKey(uint8_t virtualKey) {
  switch (virtualKey) {
    case VK_SHIFT: case VK_CONTROL: case VK_MENU: case VK_CAPITAL: case VK_NUMLOCK:
    case VK_SCROLL: case 0x5B: case 0x5C:   // the logo keys
      return true;
    default:
      return false;
  }
}

int characterOf(const KeyInput& key, bool controlDown, uint8_t* character) {
  const uint32_t keyval = key.keyval;
  if (controlDown) {
    if ((keyval >= 'a' && keyval <= 'z') || (keyval >= 'A' && keyval <= 'Z')) {
      *character = static_cast<uint8_t>((keyval & 0x1F));
      return 1;
    }
    if (keyval == '[' || keyval == '\\' || keyval == ']') {
      *character = static_cast<uint8_t>(27 + (keyval == '[' ? 0 : keyval == '\\' ? 1 : 2));
      return 1;
    }
  }
  for (const ControlRow& row : kControlTable) {
    if (row.keyval != keyval) continue;
    *character = row.character;
    return 1;
  }
  if (controlDown) return 0;
  if (keyval >= 0x20 && keyval <= 0x7E) {
    *character = static_cast<uint8_t>(keyval);
    return 1;
  }
  if (keyval >= IBUS_KEY_KP_0 && keyval <= IBUS_KEY_KP_9) {
    *character = static_cast<uint8_t>('0' + (keyval - IBUS_KEY_KP_0));
    return 1;
  }
  for (const KeypadRow& row : kKeypadTable) {
    if (row.keyval != keyval) continue;
    *character = static_cast<uint8_t>(row.character);
    return 1;
  }
  if (keyval >= 0xA0 && keyval <= 0xFF) {
    *character = static_cast<uint8_t>(keyval);
    return 1;
  }
  return 0;
}

bool typesNonAscii(const KeyInput& key, bool controlDown) {
  if (controlDown) return false;
  const uint32_t keyval = key.keyval;
  const bool latin1 = keyval >= 0xA0 && keyval <= 0xFF;
  const bool legacy = keyval >= 0x100 && keyval <= 0x20FF;   // other alphabets' keysyms
  const bool unicode = keyval >= 0x01000100 && keyval <= 0x0110FFFF;
  const bool dead = keyval >= IBUS_KEY_dead_grave && keyval <= 0xFE8F;
  return latin1 || legacy || unicode || dead;
}

int16_t typingKeyScan(unsigned char c) {
  if (c == 0) return -1;
  const int16_t key = usKeyOf(c);
  // A character no US key types still goes out, as text: the unnamed key carries it.
  return key >= 0 ? key : x11::vk::Unnamed;
}

int32_t typingOemScan(unsigned char c) {
  if (c == 0) return -1;
  const int16_t key = usKeyOf(c);
  const int32_t shift = key >= 0 && (key & 0x100) ? 0x10000 : 0;
  return shift | c;
}

unsigned char typedCharacter(uint32_t keyData) {
  return static_cast<unsigned char>((keyData >> 16) & 0xFF);
}

std::string utf8OfLatin1(const char* text) {
  std::string out;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
    if (*p < 0x80) {
      out += static_cast<char>(*p);
    } else {
      out += static_cast<char>(0xC0 | (*p >> 6));
      out += static_cast<char>(0x80 | (*p & 0x3F));
    }
  }
  return out;
}

std::string latin1OfUtf8(const char* text) {
  std::string out;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  while (*p) {
    const unsigned char lead = *p;
    int length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
    bool valid = length > 0;
    for (int i = 1; valid && i < length; ++i) valid = (p[i] & 0xC0) == 0x80;
    if (!valid) {
      out += static_cast<char>(lead);
      ++p;
      continue;
    }
    if (length == 1) {
      out += static_cast<char>(lead);
    } else if (length == 2 && lead <= 0xC3) {
      out += static_cast<char>(((lead & 0x1F) << 6) | (p[1] & 0x3F));
    } else {
      out += '?';
    }
    p += length;
  }
  return out;
}

}  // namespace platform::ibus
