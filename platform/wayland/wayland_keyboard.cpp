// The backend's Keyboard: the state of the keys handed over by the engine thread, and the
// translation of keys and characters over the keyboard's own layout (xkbcommon). The state the
// program sets (Shift for a capital it types) only chooses the characters it commits.
#include "platform/virtual_keys.h"
#include "platform/wayland/wayland_backend.h"
#include "platform/x11/keyboard_layout.h"
#include "platform/x11/virtual_keys.h"

#include <cstring>

namespace platform::wayland {

namespace {

// The keysym an X keycode gives at the level the state asks for (Shift, and Caps Lock on
// letters), in the first group.
uint32_t keysymFor(const Keymap& keymap, unsigned xKeycode, const BYTE* state) {
  if (xKeycode < kEvdevOffset) return 0;
  const uint32_t base = keymap.baseKeysym(xKeycode - kEvdevOffset);
  bool shift = (state[VK_SHIFT] & 0x80) != 0;
  const bool letter = (base >= 'a' && base <= 'z') || (base >= 0xE0 && base <= 0xFE && base != 0xF7);
  if (letter && (state[VK_CAPITAL] & 1)) shift = !shift;
  return shift ? keymap.levelKeysym(xKeycode - kEvdevOffset, 1) : base;
}

}  // namespace

int16_t WaylandKeyboard::keyState(int virtualKey) {
  const BYTE b = waylandBackend().keys[virtualKey & 0xFF];
  int16_t result = (b & 0x80) ? static_cast<int16_t>(0xFF80) : 0;
  if (b & 1) result = static_cast<int16_t>(result | 1);
  return result;
}

void WaylandKeyboard::getState(BYTE* state256) { std::memcpy(state256, waylandBackend().keys, 256); }

void WaylandKeyboard::setState(const BYTE* state256) {
  std::memcpy(waylandBackend().keys, state256, 256);
}

int WaylandKeyboard::toAscii(UINT virtualKey, UINT scanWord, const BYTE* state, WORD* chars, UINT) {
  const unsigned keycode = x11::keycodeOfScanWord(static_cast<uint16_t>(scanWord & 0x1FF));
  const uint32_t keysym = keysymFor(waylandBackend().keymap, keycode, state);
  int c = x11::characterOfKeysym(keysym);
  if (c < 0) return 0;
  if (state[VK_CONTROL] & 0x80) {
    if (virtualKey >= 'A' && virtualKey <= 'Z') c = static_cast<int>(virtualKey - 'A' + 1);
    else if (c >= 32) return 0;
  }
  if (chars) chars[0] = static_cast<WORD>(c & 0xFF);
  return 1;
}

bool WaylandKeyboard::typesNonAscii(UINT, UINT scanWord, const BYTE* state) {
  const unsigned keycode = x11::keycodeOfScanWord(static_cast<uint16_t>(scanWord & 0x1FF));
  return x11::typesNonAsciiKeysym(keysymFor(waylandBackend().keymap, keycode, state));
}

int16_t WaylandKeyboard::vkKeyScan(char c) {
  const Keymap& keymap = waylandBackend().keymap;
  uint32_t key = 0;
  bool shift = false;
  const uint32_t keysym = x11::keysymOfCharacter(static_cast<unsigned char>(c));
  if (keysym == 0 || !keymap.findKeysym(keysym, &key, &shift)) return -1;
  uint8_t vk = x11::virtualKeyOfKeysym(keymap.baseKeysym(key));
  if (vk == 0) vk = x11::virtualKeyOfPosition(key + kEvdevOffset);
  if (vk == 0) return -1;
  return static_cast<int16_t>(vk | (shift ? 0x100 : 0));
}

DWORD WaylandKeyboard::oemKeyScan(WORD c) {
  const Keymap& keymap = waylandBackend().keymap;
  uint32_t key = 0;
  bool shift = false;
  const uint32_t keysym = x11::keysymOfCharacter(static_cast<unsigned char>(c & 0xFF));
  if (keysym == 0 || !keymap.findKeysym(keysym, &key, &shift)) return 0xFFFFFFFFu;
  return static_cast<DWORD>(x11::scanWordOfKeycode(key + kEvdevOffset)) | (shift ? 0x10000u : 0);
}

void WaylandKeyboard::setTakenKeys(const TakenKeys& keys) {
  WaylandBackend& b = waylandBackend();
  bool choosing = false;
  for (int i = 0; i < keys.count; ++i) choosing |= keys.rows[i].use == KeyUse::ChooseEntry;
  // The popup has closed, perhaps to open again at once: the keys that chose stay taken
  // until it does or the program waits.
  if (b.popupClosing && !choosing) {
    b.keysAfterClose = keys;
    return;
  }
  b.publishTakenKeys(keys);
}

}  // namespace platform::wayland
