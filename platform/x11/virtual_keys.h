// File: platform/x11/virtual_keys.h
// How an X key becomes the virtual-key code and key-message lParam that the hook and the
// keystroke code expect, and back: keysyms to virtual keys (a table), X keycodes to scan
// codes (evdev keycodes are the PC scan codes plus 8; the grey keys carry the extended bit).
// Pure functions over constexpr tables; nothing here talks to the server.
#pragma once

#include <X11/X.h>

#include <cstdint>

namespace platform::x11 {

// Virtual-key codes this backend names itself (the generic and the left/right modifiers).
namespace vk {
constexpr uint8_t Shift = 0x10, Control = 0x11, Menu = 0x12, Capital = 0x14, NumLock = 0x90,
                  Scroll = 0x91, LShift = 0xA0, RShift = 0xA1, LControl = 0xA2,
                  RControl = 0xA3, LMenu = 0xA4, RMenu = 0xA5;
// A key our tables have no name for (a keycode a program bound for a moment, as xdotool
// does for characters outside the layout): the hook still sees it, so it ends the word.
constexpr uint8_t Unnamed = 0xFF;
}  // namespace vk

// The virtual key of a keysym, or 0 when the table has none (the caller then asks
// virtualKeyOfPosition). Letters of either case give 'A' to 'Z'.
uint8_t virtualKeyOfKeysym(KeySym keysym);

// The virtual key that a US keyboard has at this evdev keycode (digits and punctuation of
// the main block), or 0. Used when the layout's keysym names no key, e.g. '&' above the 1.
uint8_t virtualKeyOfPosition(unsigned keycode);

// Scan-code word of a keycode: bits 0-7 the PC scan code, bit 8 the extended-key flag.
uint16_t scanWordOfKeycode(unsigned keycode);

// The keycode of a scan-code word (only its low 9 bits count); 0 when none matches.
unsigned keycodeOfScanWord(uint16_t scanWord);

// lParam of a key event: repeat count 1, the scan-code word in bits 16-24, bit 29 when Alt
// is held, bit 30 when the key was already down, bit 31 for a release.
uint32_t keyLParam(uint16_t scanWord, bool release, bool wasDown, bool altDown);

// For a key that the generic Shift, Control or Alt code stands for, the left or right code;
// 0 for any other key.
uint8_t sidedVirtualKey(KeySym keysym);

}  // namespace platform::x11
