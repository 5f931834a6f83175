// File: platform/virtual_keys.h
// Virtual-key codes of our platform layer: the keys of a US keyboard. The letters and
// digits are their upper-case ASCII codes ('A' 0x41 to 'Z' 0x5A, '0' 0x30 to '9' 0x39).
// See platform/keyboard_api.h for translation and platform/platform.h to start.
#pragma once

#include "platform/types.h"

namespace platform {

constexpr UINT VK_BACK = 0x08;
constexpr UINT VK_TAB = 0x09;
constexpr UINT VK_RETURN = 0x0D;
constexpr UINT VK_SHIFT = 0x10;
constexpr UINT VK_CONTROL = 0x11;
constexpr UINT VK_MENU = 0x12;   // Alt
constexpr UINT VK_PAUSE = 0x13;
constexpr UINT VK_CAPITAL = 0x14;   // Caps Lock
constexpr UINT VK_ESCAPE = 0x1B;
constexpr UINT VK_SPACE = 0x20;
constexpr UINT VK_PRIOR = 0x21;   // Page Up
constexpr UINT VK_NEXT = 0x22;    // Page Down
constexpr UINT VK_END = 0x23;
constexpr UINT VK_HOME = 0x24;
constexpr UINT VK_LEFT = 0x25;
constexpr UINT VK_UP = 0x26;
constexpr UINT VK_RIGHT = 0x27;
constexpr UINT VK_DOWN = 0x28;
constexpr UINT VK_INSERT = 0x2D;
constexpr UINT VK_DELETE = 0x2E;
constexpr UINT VK_F1 = 0x70;
constexpr UINT VK_F2 = 0x71;
constexpr UINT VK_F3 = 0x72;
constexpr UINT VK_F4 = 0x73;
constexpr UINT VK_F5 = 0x74;
constexpr UINT VK_F6 = 0x75;
constexpr UINT VK_F7 = 0x76;
constexpr UINT VK_F8 = 0x77;
constexpr UINT VK_F9 = 0x78;
constexpr UINT VK_F10 = 0x79;
constexpr UINT VK_F11 = 0x7A;
constexpr UINT VK_F12 = 0x7B;
constexpr UINT VK_NUMLOCK = 0x90;
constexpr UINT VK_SCROLL = 0x91;
constexpr UINT VK_OEM_1 = 0xBA;        // ; :
constexpr UINT VK_OEM_PLUS = 0xBB;     // = +
constexpr UINT VK_OEM_COMMA = 0xBC;    // , <
constexpr UINT VK_OEM_MINUS = 0xBD;    // - _
constexpr UINT VK_OEM_PERIOD = 0xBE;   // . >
constexpr UINT VK_OEM_2 = 0xBF;        // / ?
constexpr UINT VK_OEM_3 = 0xC0;        // ` ~
constexpr UINT VK_OEM_4 = 0xDB;        // [ {
constexpr UINT VK_OEM_5 = 0xDC;        // \ |
constexpr UINT VK_OEM_6 = 0xDD;        // ] }
constexpr UINT VK_OEM_7 = 0xDE;        // ' "

// Bits of a keyboard state entry: the key is down; the key is toggled on (Caps Lock).
constexpr BYTE kKeyDown = 0x80;
constexpr BYTE kKeyToggled = 0x01;

}  // namespace platform
