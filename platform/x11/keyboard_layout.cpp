#include "platform/x11/keyboard_layout.h"

#include "platform/x11/virtual_keys.h"

#include <X11/keysym.h>

namespace platform::x11 {

namespace {

struct KeypadRow {
  KeySym keysym;
  char character;
};

// keysym            character
constexpr KeypadRow kKeypadCharacters[] = {
    {XK_KP_Space, ' '},    {XK_KP_Tab, 9},         {XK_KP_Enter, 13},
    {XK_KP_Equal, '='},    {XK_KP_Multiply, '*'},  {XK_KP_Add, '+'},
    {XK_KP_Separator, ','}, {XK_KP_Subtract, '-'}, {XK_KP_Decimal, '.'},
    {XK_KP_Divide, '/'},   {XK_BackSpace, 8},      {XK_Tab, 9},
    {XK_ISO_Left_Tab, 9},  {XK_Return, 13},        {XK_Linefeed, 10},
    {XK_Escape, 27},
};

bool isKeypadKeysym(KeySym keysym) { return keysym >= XK_KP_Space && keysym <= XK_KP_9; }

}  // namespace

int characterOfKeysym(KeySym keysym) {
  if ((keysym >= 0x20 && keysym <= 0x7E) || (keysym >= 0xA0 && keysym <= 0xFF))
    return static_cast<int>(keysym);
  if (keysym >= XK_KP_0 && keysym <= XK_KP_9) return '0' + static_cast<int>(keysym - XK_KP_0);
  if (keysym >= 0x1000000) {  // a Unicode keysym
    KeySym codePoint = keysym - 0x1000000;
    if ((codePoint >= 0x20 && codePoint <= 0x7E) || (codePoint >= 0xA0 && codePoint <= 0xFF))
      return static_cast<int>(codePoint);
    return -1;
  }
  for (const KeypadRow& row : kKeypadCharacters)
    if (row.keysym == keysym) return static_cast<unsigned char>(row.character);
  return -1;
}

bool typesNonAsciiKeysym(KeySym keysym) {
  if (keysym >= 0xA0 && keysym <= 0xFF) return true;         // Latin-1
  if (keysym >= 0x100 && keysym <= 0x20FF) return true;      // Latin-2 ... Currency
  if (keysym >= 0x1000080 && keysym <= 0x110FFFF) return true;   // Unicode
  if (keysym >= XK_dead_grave && keysym <= 0xFE8F) return true;  // dead keys
  return keysym == XK_Multi_key;
}

KeySym keysymOfCharacter(unsigned char c) {
  if ((c >= 0x20 && c <= 0x7E) || c >= 0xA0) return c;
  return NoSymbol;
}

bool KeyboardLayout::load(Display* display) {
  release();
  desc_ = XkbGetMap(display, XkbAllClientInfoMask, XkbUseCoreKbd);
  if (!desc_) return false;
  minKeycode_ = desc_->min_key_code;
  maxKeycode_ = desc_->max_key_code;
  tableGroup_ = -1;
  numLockMask_ = modifierMaskOf(XK_Num_Lock);
  for (uint8_t& keycode : keycodeOfKey_) keycode = 0;
  for (int keycode = maxKeycode_; keycode >= minKeycode_; --keycode)
    keycodeOfKey_[this->virtualKey(static_cast<unsigned>(keycode), 0, false)] =
        static_cast<uint8_t>(keycode);
  keycodeOfKey_[0] = 0;
  return true;
}

void KeyboardLayout::release() {
  if (desc_) XkbFreeKeyboard(desc_, 0, True);
  desc_ = nullptr;
  tableGroup_ = -1;
  numLockMask_ = 0;
  for (uint8_t& keycode : keycodeOfKey_) keycode = 0;
}

KeySym KeyboardLayout::translate(unsigned keycode, unsigned state) const {
  if (!desc_ || keycode < unsigned(minKeycode_) || keycode > unsigned(maxKeycode_)) return NoSymbol;
  unsigned consumed = 0;
  KeySym keysym = NoSymbol;
  if (!XkbTranslateKeyCode(desc_, static_cast<KeyCode>(keycode), state, &consumed, &keysym))
    return NoSymbol;
  return keysym;
}

KeySym KeyboardLayout::keysymAt(unsigned keycode, int group, int level) const {
  if (!desc_ || keycode < unsigned(minKeycode_) || keycode > unsigned(maxKeycode_)) return NoSymbol;
  int groups = XkbKeyNumGroups(desc_, keycode);
  if (groups == 0) return NoSymbol;
  if (group >= groups) group %= groups;
  if (level >= XkbKeyGroupWidth(desc_, keycode, group)) return NoSymbol;
  return XkbKeySymEntry(desc_, keycode, level, group);
}

uint8_t KeyboardLayout::virtualKey(unsigned keycode, int group, bool numLock) const {
  KeySym first = keysymAt(keycode, group, 0);
  if (numLock && isKeypadKeysym(keysymAt(keycode, group, 1))) first = keysymAt(keycode, group, 1);
  uint8_t key = virtualKeyOfKeysym(first);
  if (key) return key;
  // A layout group without Latin letters (Cyrillic, Greek) still names its keys as the
  // first group does, the way the users of such layouts know their shortcuts.
  if (group != 0) {
    KeySym latin = keysymAt(keycode, 0, 0);
    if ((latin >= XK_a && latin <= XK_z) || (latin >= XK_0 && latin <= XK_9))
      return virtualKeyOfKeysym(latin);
  }
  return virtualKeyOfPosition(keycode);
}

void KeyboardLayout::buildCharacterTable(int group) {
  for (CharacterKey& entry : characters_) entry = {0, false};
  tableGroup_ = group;
  if (!desc_) return;
  // Four passes: first-level keysyms win over shifted ones, the main block over the keypad.
  for (int pass = 0; pass < 4; ++pass) {
    int level = pass & 1;
    bool keypad = pass >= 2;
    for (int keycode = minKeycode_; keycode <= maxKeycode_; ++keycode) {
      bool keypadKey = isKeypadKeysym(keysymAt(keycode, group, 0)) ||
                       isKeypadKeysym(keysymAt(keycode, group, 1));
      if (keypadKey != keypad) continue;
      int c = characterOfKeysym(keysymAt(keycode, group, level));
      if (c < 0 || characters_[c].keycode) continue;
      characters_[c] = {static_cast<uint8_t>(keycode), level == 1};
    }
  }
}

bool KeyboardLayout::findCharacter(unsigned char c, int group, unsigned& keycode, bool& shift) {
  if (group != tableGroup_) buildCharacterTable(group);
  if (!characters_[c].keycode) return false;
  keycode = characters_[c].keycode;
  shift = characters_[c].shift;
  return true;
}

unsigned KeyboardLayout::keycodeOf(KeySym keysym) const {
  for (int keycode = minKeycode_; keycode <= maxKeycode_; ++keycode)
    if (keysymAt(keycode, 0, 0) == keysym) return static_cast<unsigned>(keycode);
  return 0;
}

unsigned KeyboardLayout::keycodeOfVirtualKey(uint8_t virtualKey) const {
  return desc_ ? keycodeOfKey_[virtualKey] : 0;
}

unsigned KeyboardLayout::modifierMaskOf(KeySym keysym) const {
  if (!desc_ || !desc_->map || !desc_->map->modmap) return 0;
  unsigned keycode = keycodeOf(keysym);
  return keycode ? desc_->map->modmap[keycode] : 0;
}

}  // namespace platform::x11
