// File: platform/x11/keyboard_layout.h
// The server's keyboard mapping as XKEYBOARD describes it: which keysym each keycode gives
// in each layout group and shift level, and back from a character to the key and Shift level
// that type it. Owned by the backend; load() at start-up and again on every mapping change.
#pragma once

#include <X11/XKBlib.h>

#include <cstdint>

namespace platform::x11 {

// The 8-bit character a keysym types (Latin-1, the keypad's digits and operators, Tab,
// Return as 13, BackSpace as 8, Escape as 27), or -1 when it types none.
int characterOfKeysym(KeySym keysym);

// Whether a keysym types a character outside ASCII, with or without an 8-bit code (Latin-1,
// the legacy sets of other alphabets, Unicode keysyms), or is a dead key or Compose, which
// begin one.
bool typesNonAsciiKeysym(KeySym keysym);

// The keysym that types an 8-bit character (its Latin-1 keysym), or NoSymbol.
KeySym keysymOfCharacter(unsigned char c);

class KeyboardLayout {
 public:
  KeyboardLayout() = default;
  ~KeyboardLayout() { release(); }
  KeyboardLayout(const KeyboardLayout&) = delete;
  KeyboardLayout& operator=(const KeyboardLayout&) = delete;

  // Reads the whole mapping of the core keyboard from the server (a round trip; allocates).
  // Returns false when the server gives none; lookups then find nothing.
  bool load(Display* display);
  void release();
  bool loaded() const { return desc_ != nullptr; }

  // The keysym of the key for a core state (modifiers, lock and group in bits 13-14), with
  // the key type's own level rules (Caps Lock on letters only, and so on).
  KeySym translate(unsigned keycode, unsigned state) const;

  // The keysym at a group and level, NoSymbol when the key has none there. A group beyond the
  // key's groups wraps, as the server does.
  KeySym keysymAt(unsigned keycode, int group, int level) const;

  // The virtual key of a keycode in a group: from its first-level keysym (the keypad's digits
  // when numLock), else from its position on a US keyboard. 0 when neither names one.
  uint8_t virtualKey(unsigned keycode, int group, bool numLock) const;

  // The key typing c in `group` without (shift false) or with Shift, preferring the first
  // level and the main block over the keypad. Returns false when no key of that group types c.
  bool findCharacter(unsigned char c, int group, unsigned& keycode, bool& shift);

  // The keycodes of a keysym in group 0 level 0 (e.g. Shift_L); 0 when the keyboard has none.
  unsigned keycodeOf(KeySym keysym) const;

  // The first keycode whose virtual key in group 0 (virtualKey, Num Lock off) is
  // `virtualKey`; 0 when the keyboard has none.
  unsigned keycodeOfVirtualKey(uint8_t virtualKey) const;

  // The modifier bits that a key with this keysym sets (e.g. Num Lock's Mod2), 0 for none.
  unsigned modifierMaskOf(KeySym keysym) const;

  // The Num Lock modifier bit, found at load(); 0 when no key locks Num Lock.
  unsigned numLockMask() const { return numLockMask_; }

  int minKeycode() const { return minKeycode_; }
  int maxKeycode() const { return maxKeycode_; }

 private:
  void buildCharacterTable(int group);

  XkbDescPtr desc_ = nullptr;
  int minKeycode_ = 8;
  int maxKeycode_ = 255;
  unsigned numLockMask_ = 0;

  // Character -> key for one group, built on first use and after each load.
  struct CharacterKey {
    uint8_t keycode;  // 0 = no key types it
    bool shift;
  };
  CharacterKey characters_[256] = {};
  int tableGroup_ = -1;
  // Virtual key -> its first keycode in group 0, built at load() (the grabs of the keys that
  // choose ask for it at every popup).
  uint8_t keycodeOfKey_[256] = {};
};

}  // namespace platform::x11
