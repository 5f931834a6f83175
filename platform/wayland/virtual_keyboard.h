// File: platform/wayland/virtual_keyboard.h
// A keyboard of our own on the compositor's seat (the virtual-keyboard protocol): keys sent
// through it reach the focused application as typed keys. The input method passes on the
// keys it does not take through one made on its own connection, which the compositor keeps
// out of the input method's grab; the tests type through one with a fixed keymap.
// Owned by whoever makes it, on that connection's thread.
#pragma once

#include "platform/wayland/protocols/virtual-keyboard-unstable-v1.h"

#include <wayland-client.h>

#include <cstdint>
#include <string>

namespace platform::wayland {

class VirtualKeyboard {
 public:
  VirtualKeyboard() = default;
  ~VirtualKeyboard() { destroy(); }
  VirtualKeyboard(const VirtualKeyboard&) = delete;
  VirtualKeyboard& operator=(const VirtualKeyboard&) = delete;

  // Makes the keyboard on `seat`. False when the manager is missing.
  bool create(zwp_virtual_keyboard_manager_v1* manager, wl_seat* seat);
  void destroy();
  bool created() const { return keyboard_ != nullptr; }

  // Hands the compositor this keymap, unless it is the one handed last. Returns whether it
  // was sent. The compositor tells a keyboard grab of every keymap change of the keyboard
  // that typed last, ours too: a program that answered each such notice with its keymap
  // would keep the compositor (and every application, which reloads it) busy without end.
  bool setKeymap(const std::string& text);
  bool hasKeymap() const { return !keymap_.empty(); }
  int keymapsSent() const { return keymapsSent_; }

  // An evdev key pressed or released; `time` in milliseconds. Needs a keymap first.
  void key(uint32_t time, uint32_t evdevKey, bool pressed);
  // The modifier state, sent only when it differs from the one sent last.
  void modifiers(uint32_t depressed, uint32_t latched, uint32_t locked, uint32_t group);

 private:
  zwp_virtual_keyboard_v1* keyboard_ = nullptr;
  std::string keymap_;
  int keymapsSent_ = 0;
  bool modifiersSent_ = false;
  uint32_t depressed_ = 0, latched_ = 0, locked_ = 0, group_ = 0;
};

}  // namespace platform::wayland
