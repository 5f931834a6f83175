#include "platform/wayland/passed_text.h"

#include <xkbcommon/xkbcommon.h>

namespace platform::wayland {

namespace {

// The end of the text is what a field shows last; a longer run is cut at its front.
constexpr size_t kKeptBytes = 64;

bool isModifierKeysym(uint32_t keysym) {
  return (keysym >= XKB_KEY_Shift_L && keysym <= XKB_KEY_Hyper_R) ||
         (keysym >= XKB_KEY_ISO_Lock && keysym <= XKB_KEY_ISO_Last_Group_Lock) ||
         keysym == XKB_KEY_Mode_switch || keysym == XKB_KEY_Num_Lock;
}

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

char32_t keyEffect(uint32_t keysym, bool shortcut) {
  if (isModifierKeysym(keysym)) return kTypesNothing;
  if (shortcut) return kUnknownEffect;
  const char32_t c = xkb_keysym_to_utf32(keysym);
  if (c < 0x20 || c == 0x7F || c > 0x10FFFF) return kUnknownEffect;
  return c;
}

void PassedText::keyPassed(char32_t effect) {
  if (effect == kTypesNothing || unknown_) return;
  if (effect == kUnknownEffect) {
    unknown_ = true;
    text_.clear();
    return;
  }
  appendUtf8(text_, effect);
  if (text_.size() > kKeptBytes) {
    size_t cut = text_.size() - kKeptBytes;
    // Not inside a character: continuation bytes are 10xxxxxx.
    while (cut < text_.size() && (static_cast<unsigned char>(text_[cut]) & 0xC0) == 0x80) ++cut;
    text_.erase(0, cut);
  }
}

bool PassedText::shownIn(const std::string& before) const {
  if (unknown_ || text_.empty()) return true;
  return before.size() >= text_.size() &&
         before.compare(before.size() - text_.size(), text_.size(), text_) == 0;
}

void PassedText::clear() {
  text_.clear();
  unknown_ = false;
}

}  // namespace platform::wayland
