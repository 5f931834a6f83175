// File: platform/sim/us_layout.h
// The US keyboard layout of the simulated desktop as a table: for each key its virtual key,
// its scan code (set 1) and the characters it gives without and with Shift. The keyboard
// translation (ToAscii, VkKeyScan, OemKeyScan) is computed from this table alone.
#pragma once

#include "platform/types.h"

namespace platform::sim {

struct KeyRow {
  UINT virtualKey;
  BYTE scan;
  char normal;    // 0: the key gives no character
  char shifted;
};

const KeyRow* findKey(UINT virtualKey);

// Translation with a keyboard state (256 bytes), as ToAscii: returns 0 or 1 characters.
int translateKey(UINT virtualKey, const BYTE* state, WORD* chars);
// As VkKeyScan: low byte the virtual key, high byte 1 Shift, 2 Control; -1 for no key.
int16_t keyForCharacter(unsigned char c);
// As OemKeyScan: low word the scan code, high word the shift state; 0xFFFFFFFF for no key.
DWORD scanForCharacter(unsigned char c);

}  // namespace platform::sim
