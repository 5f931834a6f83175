// File: platform/wayland/keymap.h
// Keymaps as the Wayland keyboard protocols pass them: XKB text in a file descriptor. Reads
// one safely (whatever size or content the sender claims), writes one into a sealed memfd,
// and compiles one with xkbcommon to translate keys (keysyms by keycode and modifiers) and
// to find the key and shift level that type a character.
#pragma once

#include <xkbcommon/xkbcommon.h>

#include <cstdint>
#include <string>

namespace platform::wayland {

// The keymap text of `size` bytes in `fd` (which is closed), without the trailing NUL the
// protocol puts at its end. Empty when it cannot be read or is larger than 4 MiB.
std::string readKeymap(int fd, uint32_t size);

// A memfd holding `text` and a NUL, for a keymap request; -1 on failure. `size` receives the
// byte count to announce.
int keymapFile(const std::string& text, uint32_t* size);

// evdev keycodes are X keycodes less 8: the protocols speak evdev, xkbcommon speaks X.
constexpr uint32_t kEvdevOffset = 8;

class Keymap {
 public:
  Keymap() = default;
  ~Keymap() { release(); }
  Keymap(const Keymap&) = delete;
  Keymap& operator=(const Keymap&) = delete;

  // Compiles keymap text. False (and nothing loaded) when xkbcommon refuses it.
  bool load(const std::string& text);
  // Compiles the keymap of these rule names ("us", "" for the default model and options).
  bool loadNames(const char* layout, const char* variant = "");
  void release();
  bool loaded() const { return keymap_ != nullptr; }
  // The keymap as text, as a keymap request sends it.
  std::string text() const;

  // Follows the modifiers the compositor reports.
  void setModifiers(uint32_t depressed, uint32_t latched, uint32_t locked, uint32_t group);
  // The keysym of an evdev key under the modifiers set last; 0 for none.
  uint32_t keysym(uint32_t evdevKey) const;
  // The keysym of an evdev key at the first level of the active group, whatever is held
  // (a key's name: 'a' for the A key with Shift down); 0 for none.
  uint32_t baseKeysym(uint32_t evdevKey) const;
  // The keysym of an evdev key at a shift level of the first group; 0 for none.
  uint32_t levelKeysym(uint32_t evdevKey, int level) const;
  // The modifier masks of this keymap (0 where it has no such modifier).
  uint32_t shiftMask() const { return mask("Shift"); }
  uint32_t controlMask() const { return mask("Control"); }
  uint32_t altMask() const { return mask("Mod1"); }
  uint32_t capsMask() const { return mask("Lock"); }
  uint32_t numMask() const { return mask("Mod2"); }
  uint32_t activeGroup() const;

  // The evdev key typing `keysym` in the first group, without or with Shift (preferring the
  // first level). False when no key of that group types it.
  bool findKeysym(uint32_t keysym, uint32_t* evdevKey, bool* shift) const;

 private:
  uint32_t mask(const char* name) const;

  xkb_context* context_ = nullptr;
  xkb_keymap* keymap_ = nullptr;
  xkb_state* state_ = nullptr;
};

}  // namespace platform::wayland
