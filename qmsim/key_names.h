// File: qmsim/key_names.h
// The key names a scenario script may use (`key ctrl+alt+f7`, `down shift`) and their
// virtual-key codes on the simulated US keyboard. A constant table; start at keyCodeNamed.
#pragma once

#include <cstdint>
#include <string_view>

namespace qmsim {

// Virtual-key codes of the modifiers, in the order a combination presses them.
constexpr uint8_t kVkShift = 0x10;
constexpr uint8_t kVkControl = 0x11;
constexpr uint8_t kVkAlt = 0x12;

// Returns the virtual-key code of a key name (case-insensitive): a letter, a digit, an
// unshifted punctuation character of the US layout, or a name such as escape, enter,
// backspace, delete, tab, space, left, f7, capslock, shift, ctrl. Returns 0 for no such key.
uint8_t keyCodeNamed(std::string_view name);

// Returns the modifier's virtual-key code for "ctrl"/"control", "alt", "shift", else 0.
uint8_t modifierNamed(std::string_view name);

}  // namespace qmsim
