// File: platform/wayland/passed_text.h
// The characters the keys passed on to the application have typed into its field since the
// input method last committed text, as far as the keys tell: an application may queue the
// keys it is sent and apply a commit at once (GTK does), which would put a commit ahead of
// keys passed before it, so a commit waits until the field's text shows them. Pure logic;
// the engine thread owns one.
#pragma once

#include <cstdint>
#include <string>

namespace platform::wayland {

// What a key press does to a field: the character it types, or one of these.
constexpr char32_t kTypesNothing = 0;              // a modifier
constexpr char32_t kUnknownEffect = 0xFFFFFFFF;    // Return, Backspace, an arrow, a shortcut

// The effect of a press of the key giving `keysym` (with the modifiers held); `shortcut`
// when Control or Alt is held.
char32_t keyEffect(uint32_t keysym, bool shortcut);

class PassedText {
 public:
  void keyPassed(char32_t effect);
  // Whether a field whose text before the cursor is `before` (UTF-8) shows every character
  // passed. True too when a key's effect is not known: there is nothing to wait for then.
  bool shownIn(const std::string& before) const;
  bool empty() const { return text_.empty() && !unknown_; }
  void clear();

 private:
  std::string text_;   // UTF-8: the last characters passed
  bool unknown_ = false;
};

}  // namespace platform::wayland
