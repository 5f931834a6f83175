// File: platform/wayland/im_core/text_typing.h
// What the program types into an application, as an input method types it: the key
// messages the keystroke code posts become characters (translated with the keyboard state
// the program set, Shift included), gathered into one text that the backend commits when the
// program next waits. A key that types no text (Backspace, Return, Tab, Escape) ends the text
// gathered so far and goes out as a key, in order. Kept apart from the Wayland parts, like
// key_handoff.h, for any input-method backend.
#pragma once

#include "platform/types.h"

#include <string>

namespace platform::im {

class TextTyping {
 public:
  // What the backend does with what was typed.
  class Output {
   public:
    virtual ~Output() = default;
    virtual void commitText(const std::string& utf8) = 0;
    // A key that types no text, by its scan-code word: pressed or released.
    virtual void typeKey(uint16_t scanWord, bool pressed) = 0;
  };

  explicit TextTyping(Output& output) : output_(output) {}

  // A key message posted to the application: WM_KEYDOWN / WM_KEYUP and their WM_SYS forms.
  // `character` is what the key types under the program's keyboard state (0: none).
  void keyMessage(UINT message, WPARAM virtualKey, LPARAM keyData, uint8_t character);
  // Commits what was gathered. Returns whether anything went out.
  bool flush();
  bool pending() const { return !text_.empty(); }

 private:
  Output& output_;
  std::string text_;   // UTF-8
};

// The 8-bit (Latin-1) character as UTF-8.
std::string latin1ToUtf8(uint8_t c);

}  // namespace platform::im
