// File: platform/sim/keyboard_layouts.h
// The keyboard layouts of the simulated desktop as tables: for each key its virtual key, its
// scan code (set 1) and the characters it gives without and with Shift. The keyboard
// translation (ToAscii, VkKeyScan, OemKeyScan) is computed from the active table alone.
// Two layouts: "us" (the default) and "italian", whose keys right of the letters give
// characters above 127 (è, é, ò, ç, à, ù, ì, £, °, §). Neither has AltGr characters.
#pragma once

#include <string_view>

#include "platform/types.h"

namespace platform::sim {

struct KeyRow {
  UINT virtualKey;
  BYTE scan;
  unsigned char normal;    // 0: the key gives no character
  unsigned char shifted;
};

// Control with these keys gives a control character besides the letters.
struct ControlRow {
  UINT virtualKey;
  unsigned char character;
};

// A layout: the digit and punctuation keys, which differ from layout to layout; the letters,
// Space, Enter and the keys without characters are the same in every layout.
struct KeyboardLayout {
  const char* name;
  const KeyRow* rows;
  int rowCount;
  const ControlRow* controlRows;
  int controlRowCount;
};

extern const KeyboardLayout kUsLayout;
// nullptr for a name no layout has (names are lower case).
const KeyboardLayout* layoutNamed(std::string_view name);
// The names of all layouts, for messages: "us, italian".
const char* layoutNames();

const KeyRow* findKey(const KeyboardLayout& layout, UINT virtualKey);

// Translation with a keyboard state (256 bytes), as ToAscii: returns 0 or 1 characters.
int translateKey(const KeyboardLayout& layout, UINT virtualKey, const BYTE* state, WORD* chars);
// As VkKeyScan: low byte the virtual key, high byte 1 Shift, 2 Control; -1 for no key.
int16_t keyForCharacter(const KeyboardLayout& layout, unsigned char c);
// As OemKeyScan: low word the scan code, high word the shift state; 0xFFFFFFFF for no key.
DWORD scanForCharacter(const KeyboardLayout& layout, unsigned char c);

}  // namespace platform::sim
