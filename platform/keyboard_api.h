// File: platform/keyboard_api.h
// The keyboard: one global keyboard state (256 bytes, one per virtual key: kKeyDown 0x80
// while down, kKeyToggled 0x01 for Caps Lock on) and the translation of keys into
// characters by the keyboard layout. The backend holds the state and the layout; these
// calls pass through to it. Character classes are the core's (8-bit ANSI).
#pragma once

#include "platform/types.h"
#include "platform/virtual_keys.h"

namespace platform {

// Negative (bits 0x8000 and 0x80 set) while the key is down; bit 0x01 while it is toggled.
int16_t GetKeyState(int virtualKey);
void GetKeyboardState(BYTE* state);          // copies 256 bytes
void SetKeyboardState(const BYTE* state);    // replaces them

// Translates a key with `state` into characters. `scanWord` is the high word of the key
// data (bit 15 set for a release). Returns the number of characters written to `chars`
// (0, or 1 in the low byte of chars[0]).
int ToAscii(UINT virtualKey, UINT scanWord, const BYTE* state, WORD* chars, UINT flags);
// Whether the key, translated as ToAscii would, types a character outside ASCII: one with
// an 8-bit code above 127, one with no 8-bit code at all (a letter of another alphabet, of
// another layout group), or a dead key that begins such a character. Control with a key
// types none.
BOOL IsNonAsciiKey(UINT virtualKey, UINT scanWord, const BYTE* state);
// Low byte: the virtual key that produces `c`; high byte: the shift state it needs (1 Shift,
// 2 Control, 4 Alt). -1 when no key produces it.
int16_t VkKeyScan(char c);
// Low word: the scan code of the key that produces `c`; high word: the shift state (1 Shift,
// 2 Control). 0xFFFFFFFF when no key produces it.
DWORD OemKeyScan(WORD c);

// Character classes of the 8-bit ANSI set: ASCII letters and the Latin-1 letters.
BOOL IsCharAlpha(char c);
BOOL IsCharUpper(char c);
BOOL IsCharLower(char c);

}  // namespace platform
