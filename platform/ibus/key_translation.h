// File: platform/ibus/key_translation.h
// How a key event that IBus hands the engine (keyval, evdev keycode, modifier state) becomes
// the key message and character the hook expects, and how the characters the program types
// are told to the backend. The keyval is already the layout's translation of the key, so the
// character comes from it, whatever the layout. What the program types goes out as text:
// the backend's key scan codes for it simply carry the character. Pure functions; nothing
// here talks to IBus.
#pragma once

#include <cstdint>
#include <string>

namespace platform::ibus {

// One key event as IBus hands it: keyval (an X keysym), the evdev keycode, the modifiers
// and the release bit.
struct KeyInput {
  uint32_t keyval;
  uint32_t keycode;
  uint32_t state;
};

bool isRelease(const KeyInput& key);
bool controlHeld(const KeyInput& key);
bool altHeld(const KeyInput& key);
bool shiftHeld(const KeyInput& key);
bool capsLockOn(const KeyInput& key);
bool numLockOn(const KeyInput& key);

// The virtual key of the event: by its keyval, else by where the key lies on a US keyboard,
// else the unnamed key (so that it still ends a word).
uint8_t virtualKeyOf(const KeyInput& key);
// The left or right code of a Shift, Control or Alt key; 0 for any other key.
uint8_t sidedVirtualKeyOf(const KeyInput& key);
// The key message's lParam: repeat count 1, the scan code, Alt, was-down and release bits.
uint32_t keyDataOf(const KeyInput& key, bool wasDown);
// Shift, Control, Alt, the locks and the logo keys: they only change how other keys
// translate, and the program never takes them.
bool isModifierKey(uint8_t virtualKey);

// The character the key types, as ToAscii gives it: `controlDown` turns letters into 1..26
// and [ \ ] into 27..29 and leaves no character for other keys; Backspace, Tab, Enter and
// Escape give 8, 9, 13 and 27; a Latin-1 letter its code. Returns 0 when the key types no
// such character (a function key, a character outside Latin-1, a dead key), else 1.
int characterOf(const KeyInput& key, bool controlDown, uint8_t* character);
// Whether the key types a character outside ASCII (another alphabet, a dead key): then it
// is part of a word the program does not know. Never with Control.
bool typesNonAscii(const KeyInput& key, bool controlDown);

// VkKeyScan and OemKeyScan for what the program types: letters and the keys of a US
// keyboard by their virtual keys; the scan code is the character itself, so that the typed
// key tells the backend exactly which character to commit. -1 for the NUL character only.
int16_t typingKeyScan(unsigned char c);
int32_t typingOemScan(unsigned char c);
// The character a key message of the program's typing names (by its lParam).
unsigned char typedCharacter(uint32_t keyData);

// The program's 8-bit text (Latin-1, as titles and words are shown) in UTF-8, for IBus.
std::string utf8OfLatin1(const char* text);
// A UTF-8 text as the program's 8-bit text: characters outside Latin-1 become '?'. Invalid
// bytes are taken as Latin-1.
std::string latin1OfUtf8(const char* text);

}  // namespace platform::ibus
