#include "platform/wayland/virtual_keyboard.h"

#include "platform/wayland/keymap.h"

#include <unistd.h>

namespace platform::wayland {

bool VirtualKeyboard::create(zwp_virtual_keyboard_manager_v1* manager, wl_seat* seat) {
  destroy();
  if (!manager || !seat) return false;
  keyboard_ = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(manager, seat);
  return keyboard_ != nullptr;
}

void VirtualKeyboard::destroy() {
  if (keyboard_) zwp_virtual_keyboard_v1_destroy(keyboard_);
  keyboard_ = nullptr;
  keymap_.clear();
  keymapsSent_ = 0;
  modifiersSent_ = false;
}

bool VirtualKeyboard::setKeymap(const std::string& text) {
  if (!keyboard_ || text.empty() || text == keymap_) return false;
  uint32_t size = 0;
  const int fd = keymapFile(text, &size);
  if (fd < 0) return false;
  zwp_virtual_keyboard_v1_keymap(keyboard_, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, size);
  ::close(fd);
  keymap_ = text;
  ++keymapsSent_;
  // A new keymap starts with no modifiers as far as the compositor knows.
  modifiersSent_ = false;
  return true;
}

void VirtualKeyboard::key(uint32_t time, uint32_t evdevKey, bool pressed) {
  if (!keyboard_ || keymap_.empty()) return;
  zwp_virtual_keyboard_v1_key(keyboard_, time, evdevKey,
                              pressed ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
}

void VirtualKeyboard::modifiers(uint32_t depressed, uint32_t latched, uint32_t locked,
                                uint32_t group) {
  if (!keyboard_ || keymap_.empty()) return;
  if (modifiersSent_ && depressed == depressed_ && latched == latched_ && locked == locked_ &&
      group == group_)
    return;
  zwp_virtual_keyboard_v1_modifiers(keyboard_, depressed, latched, locked, group);
  modifiersSent_ = true;
  depressed_ = depressed;
  latched_ = latched;
  locked_ = locked;
  group_ = group;
}

}  // namespace platform::wayland
