// File: tests/wayland/test_keyboard.h
// The tests' own keyboard on the compositor's seat: a virtual keyboard with one fixed keymap
// (US unless asked otherwise), handed to the compositor once (a tool that uploads a new keymap on every run makes
// GTK drop the first key after it). Types text and key combinations, a key every so many
// milliseconds. Belongs to the test's connection, on the test's thread.
#pragma once

#include "platform/wayland/connection.h"
#include "platform/wayland/keymap.h"
#include "platform/wayland/virtual_keyboard.h"

#include <string>

namespace qmtest {

class TestKeyboard {
 public:
  // Makes the keyboard and hands over its keymap, of this layout. False when the compositor
  // offers no virtual keyboards.
  bool create(platform::wayland::Connection& connection, const char* layout = "us");

  // Types `text` (ASCII; line feed as Return), one key press and release every `msPerKey`
  // milliseconds (0: each as soon as the compositor has taken the one before). False for a
  // character the keymap has no key for.
  bool type(const std::string& text, int msPerKey = 0);
  // A combination such as "ctrl+b", "ctrl+shift+F7", "Escape", "Return": the modifiers
  // pressed, the key pressed and released, the modifiers released.
  bool keys(const std::string& combination);
  // A key held down or let go, by its keysym name (as the first layout group has it).
  bool press(const std::string& keysymName, bool down);
  // The keys type layout group `group` of the keymap from now on, as after a layout switch:
  // the compositor is told with the modifiers. Keys are still named as the first group has
  // them.
  void switchGroup(uint32_t group);
  // Key presses sent so far, modifiers included.
  int presses() const { return presses_; }

 private:
  bool tap(uint32_t evdevKey, bool shift, bool control);
  void send(uint32_t evdevKey, bool down);
  void pause(int ms);

  platform::wayland::Connection* connection_ = nullptr;
  platform::wayland::Keymap keymap_;
  platform::wayland::VirtualKeyboard keyboard_;
  uint32_t time_ = 1;
  uint32_t depressed_ = 0, locked_ = 0, group_ = 0;
  int presses_ = 0;
};

}  // namespace qmtest
