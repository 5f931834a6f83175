#include "platform/wayland/im_core/text_typing.h"

#include "platform/messages.h"
#include "platform/virtual_keys.h"

namespace platform::im {

std::string latin1ToUtf8(uint8_t c) {
  if (c < 0x80) return std::string(1, static_cast<char>(c));
  std::string s;
  s += static_cast<char>(0xC0 | (c >> 6));
  s += static_cast<char>(0x80 | (c & 0x3F));
  return s;
}

void TextTyping::keyMessage(UINT message, WPARAM virtualKey, LPARAM keyData, uint8_t character) {
  const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
  const bool up = message == WM_KEYUP || message == WM_SYSKEYUP;
  if (!down && !up) return;
  // Shift and Control as the program holds them only choose the characters; they are never
  // typed themselves.
  const unsigned vk = static_cast<unsigned>(virtualKey);
  if (vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU || vk == VK_CAPITAL) return;
  const bool text = character >= 32 && character != 127;
  if (text) {
    if (down) text_ += latin1ToUtf8(character);
    return;
  }
  flush();
  output_.typeKey(static_cast<uint16_t>((static_cast<uint32_t>(keyData) >> 16) & 0x1FF), down);
}

bool TextTyping::flush() {
  if (text_.empty()) return false;
  output_.commitText(text_);
  text_.clear();
  return true;
}

}  // namespace platform::im
