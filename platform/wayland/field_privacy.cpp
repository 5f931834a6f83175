#include "platform/wayland/field_privacy.h"

#include "platform/wayland/protocols/text-input-unstable-v3.h"

#include <cstring>

namespace platform::wayland {

bool fieldIsPrivate(uint32_t purpose, const char* text) {
  if (purpose == ZWP_TEXT_INPUT_V3_CONTENT_PURPOSE_PASSWORD ||
      purpose == ZWP_TEXT_INPUT_V3_CONTENT_PURPOSE_PIN)
    return true;
  if (!text || !*text) return false;
  static const char* const kBullets[] = {"\xE2\x97\x8F", "\xE2\x80\xA2", "*"};   // U+25CF U+2022 *
  for (const char* p = text; *p;) {
    size_t matched = 0;
    for (const char* bullet : kBullets) {
      const size_t n = std::strlen(bullet);
      if (std::strncmp(p, bullet, n) == 0) {
        matched = n;
        break;
      }
    }
    if (matched == 0) return false;
    p += matched;
  }
  return true;
}

}  // namespace platform::wayland
