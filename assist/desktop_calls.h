// File: assist/desktop_calls.h
// The platform calls of keyboard assistance that read or fake the keyboard state, post keys
// to another application, or build and show menus, gathered behind one small interface so
// that the hook, the popup, the injection and the registry speak in their own terms. The
// implementation (desktop_calls.cpp) only forwards to the platform layer; it owns nothing.
#pragma once

#include <cstdint>

#include "platform/types.h"

namespace qm {

constexpr int kKeyboardStateSize = 256;

// --- Keyboard state and translation ---

// True while the key is held down.
bool keyIsDown(unsigned virtualKey);
// Copies or replaces the 256-byte keyboard state that key translation uses.
void readKeyboardState(uint8_t* state);
void writeKeyboardState(const uint8_t* state);
// Translates a key with `state` (scanWord: the high word of the key data). Returns the
// number of characters the key gives; when it is 1, `*c` holds the character.
int translateToChar(unsigned virtualKey, unsigned scanWord, const uint8_t* state, uint8_t* c);
// Whether the key types a character outside ASCII (or is a dead key that begins one).
bool keyTypesNonAscii(unsigned virtualKey, unsigned scanWord, const uint8_t* state);

// The key that produces a character on the current keyboard layout.
struct KeyForChar {
  bool exists;          // false when no key produces the character
  uint8_t virtualKey;   // low byte of VkKeyScan
  uint16_t scanWord;    // low word of OemKeyScan: scan code and flags for the key data
  bool needsShift;      // the key's shift state from OemKeyScan has its Shift bit
};
KeyForChar keyForChar(uint8_t c);
bool isLetter(uint8_t c);
bool isUpperLetter(uint8_t c);

// --- Posting keys to another application ---

// Queues WM_KEYDOWN (down) or WM_KEYUP for `window`. A refused post is lost silently.
void postKey(platform::HWND window, bool down, unsigned virtualKey, uint32_t keyData);

// --- Menus ---

platform::HMENU createMenu();                 // an empty popup menu; 0 when none can be had
void destroyMenu(platform::HMENU menu);
// Appends a plain enabled text item.
void appendMenuItem(platform::HMENU menu, unsigned id, const char* text);
// Appends an enabled text item shown as the menu's heading (in bold, set apart from the
// items below it); it is chosen like any other item.
void appendMenuHeading(platform::HMENU menu, unsigned id, const char* text);
// Removes every item, from the last to the first.
void clearMenu(platform::HMENU menu);
// Shows `menu` with its top-left corner at (x, y), moved as needed to lie on the screen, and
// returns when it has closed; a chosen id reaches `owner` as WM_COMMAND. `flags` tell the
// backend the corner the menu is meant for.
void trackMenu(platform::HMENU menu, unsigned flags, int x, int y, platform::HWND owner);
// Replaces the item with command id `id` of `window`'s menu bar by the popup `submenu`
// titled `text`, and redraws the menu bar.
void replaceMenuBarItem(platform::HWND window, unsigned id, platform::HMENU submenu,
                        const char* text);

}  // namespace qm
