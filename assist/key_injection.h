// File: assist/key_injection.h
// Typing a chosen completion into the application: one posted key-down and key-up per
// character of the suffix, with the Shift entry of the keyboard state faked for each
// character so that the application's own translation gives the right case. The main
// window calls typeCompletion for WM_COMMAND 101 and up, after the popup has closed.
#pragma once

#include <cstdint>

namespace qm {

// Types the rest of candidate entry `index` (suffixToType) into targetWindow, with Control's
// down bit cleared first so the user's Control does not turn letters into control codes
// (it is not restored). A character that no key produces is skipped. Every character typed
// goes to the word tracker too, as if the user had typed it. Returns 0.
int16_t typeCompletion(int16_t index);

// Posts the key-down of `c` with Shift faked down or up as the character and Caps Lock
// need; assistState.savedShiftState keeps Shift's entry for postCharUp. Posts nothing for a
// character no key produces. Returns 1.
int16_t postCharDown(uint8_t c);

// Posts the key-up of `c`, then puts Shift's entry back to savedShiftState. Does nothing for a
// character no key produces. Returns 1.
int16_t postCharUp(uint8_t c);

// The key data of the posted messages: repeat count 1, the scan-code word in the high word,
// for a key-up with the previous-state and release bits (0xC000) set too.
constexpr uint32_t keyDownData(uint16_t scanWord) {
  return (static_cast<uint32_t>(scanWord) << 16) | 1u;
}
constexpr uint32_t keyUpData(uint16_t scanWord) {
  return (static_cast<uint32_t>(scanWord | 0xC000u) << 16) | 1u;
}

}  // namespace qm
