#include "tests/wayland/test_keyboard.h"

#include <time.h>

#include <sstream>
#include <vector>

namespace qmtest {

namespace {

constexpr uint32_t kLeftShift = 42, kLeftControl = 29, kLeftAlt = 56;   // evdev codes

}  // namespace

bool TestKeyboard::create(platform::wayland::Connection& connection, const char* layout) {
  connection_ = &connection;
  auto* manager = static_cast<zwp_virtual_keyboard_manager_v1*>(
      connection.bind(&zwp_virtual_keyboard_manager_v1_interface, 1));
  if (!manager) return false;
  // The manager only makes keyboards: its proxy goes once ours is made.
  const bool made = keymap_.loadNames(layout) && keyboard_.create(manager, connection.seat());
  zwp_virtual_keyboard_manager_v1_destroy(manager);
  if (!made) return false;
  keyboard_.setKeymap(keymap_.text());
  return connection.roundtrip();
}

// A virtual keyboard's keys do not change its modifiers: the compositor takes them from the
// modifiers request, sent after each press and release of Shift, Control or Alt.
void TestKeyboard::send(uint32_t evdevKey, bool down) {
  keyboard_.key(time_++, evdevKey, down);
  presses_ += down;
  const uint32_t mask = evdevKey == kLeftShift     ? keymap_.shiftMask()
                        : evdevKey == kLeftControl ? keymap_.controlMask()
                        : evdevKey == kLeftAlt     ? keymap_.altMask()
                                                   : 0;
  if (mask == 0) return;
  depressed_ = down ? depressed_ | mask : depressed_ & ~mask;
  keyboard_.modifiers(depressed_, 0, locked_, group_);
}

void TestKeyboard::switchGroup(uint32_t group) {
  group_ = group;
  keyboard_.modifiers(depressed_, 0, locked_, group_);
  connection_->roundtrip();
}

void TestKeyboard::pause(int ms) {
  // With no pause, the next key waits until the compositor has taken this one: it cuts off
  // a client that cannot take its events as fast as they come.
  if (ms <= 0) {
    connection_->roundtrip();
    return;
  }
  connection_->flush();
  // The typing rate itself: the time between two keys, as a person's.
  timespec t{ms / 1000, (ms % 1000) * 1000000L};
  nanosleep(&t, nullptr);
}

bool TestKeyboard::tap(uint32_t evdevKey, bool shift, bool control) {
  if (control) send(kLeftControl, true);
  if (shift) send(kLeftShift, true);
  send(evdevKey, true);
  send(evdevKey, false);
  if (shift) send(kLeftShift, false);
  if (control) send(kLeftControl, false);
  return true;
}

bool TestKeyboard::type(const std::string& text, int msPerKey) {
  for (char c : text) {
    const uint32_t keysym = c == '\n' || c == '\r' ? XKB_KEY_Return
                            : c == '\t'            ? XKB_KEY_Tab
                                                   : xkb_utf32_to_keysym(static_cast<unsigned char>(c));
    uint32_t key = 0;
    bool shift = false;
    if (!keymap_.findKeysym(keysym, &key, &shift)) return false;
    tap(key, shift, false);
    pause(msPerKey);
  }
  connection_->flush();
  return true;
}

bool TestKeyboard::press(const std::string& name, bool down) {
  const uint32_t keysym = xkb_keysym_from_name(name.c_str(), XKB_KEYSYM_CASE_INSENSITIVE);
  uint32_t key = 0;
  bool shift = false;
  if (keysym == XKB_KEY_NoSymbol || !keymap_.findKeysym(keysym, &key, &shift)) return false;
  send(key, down);
  connection_->flush();
  return true;
}

bool TestKeyboard::keys(const std::string& combination) {
  std::vector<std::string> parts;
  std::stringstream in(combination);
  for (std::string part; std::getline(in, part, '+');) parts.push_back(part);
  if (parts.empty()) return false;
  std::vector<uint32_t> modifiers;
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    const std::string& m = parts[i];
    modifiers.push_back(m == "ctrl" ? kLeftControl : m == "shift" ? kLeftShift : m == "alt" ? kLeftAlt : 0);
    if (modifiers.back() == 0) return false;
  }
  const uint32_t keysym = xkb_keysym_from_name(parts.back().c_str(), XKB_KEYSYM_NO_FLAGS);
  uint32_t key = 0;
  bool shift = false;
  if (keysym == XKB_KEY_NoSymbol || !keymap_.findKeysym(keysym, &key, &shift)) return false;
  for (uint32_t m : modifiers) send(m, true);
  send(key, true);
  send(key, false);
  for (size_t i = modifiers.size(); i-- > 0;) send(modifiers[i], false);
  connection_->flush();
  return true;
}

}  // namespace qmtest
