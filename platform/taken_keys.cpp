#include "platform/taken_keys.h"

#include <cstdio>
#include <cstring>

#include "platform/virtual_keys.h"

namespace platform {

namespace {

constexpr uint8_t kModifierBits = kTakenWithControl | kTakenWithAlt;

}  // namespace

bool operator==(const TakenKey& a, const TakenKey& b) {
  return a.virtualKey == b.virtualKey && a.modifiers == b.modifiers && a.use == b.use &&
         a.place == b.place && std::strncmp(a.text, b.text, kTakenTextSize) == 0;
}

bool operator==(const TakenKeys& a, const TakenKeys& b) {
  if (a.count != b.count) return false;
  for (int i = 0; i < a.count; ++i)
    if (!(a.rows[i] == b.rows[i])) return false;
  return true;
}

uint8_t takenModifiers(bool controlDown, bool altDown, bool shiftDown) {
  return static_cast<uint8_t>((controlDown ? kTakenWithControl : 0) |
                              (altDown ? kTakenWithAlt : 0) | (shiftDown ? kTakenWithShift : 0));
}

const TakenKey* findTakenKey(const TakenKeys& keys, unsigned virtualKey, unsigned modifiers) {
  for (int i = 0; i < keys.count && i < kTakenKeyCapacity; ++i) {
    const TakenKey& row = keys.rows[i];
    const bool shiftMet = !(row.modifiers & kTakenWithShift) || (modifiers & kTakenWithShift);
    if (row.virtualKey == virtualKey && (row.modifiers & kModifierBits) == (modifiers & kModifierBits) &&
        shiftMet)
      return &row;
  }
  return nullptr;
}

const char* describeTakenKey(const TakenKey& key, char* buffer, int size) {
  if (size <= 0) return buffer;
  char name[16];
  const unsigned vk = key.virtualKey;
  if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z'))
    std::snprintf(name, sizeof name, "%c", static_cast<char>(vk));
  else if (vk >= VK_F1 && vk < VK_F1 + 24)
    std::snprintf(name, sizeof name, "F%u", vk - VK_F1 + 1);
  else
    std::snprintf(name, sizeof name, "key 0x%02X", vk);
  std::snprintf(buffer, static_cast<size_t>(size), "%s%s%s%s",
                (key.modifiers & kTakenWithControl) ? "Control+" : "",
                (key.modifiers & kTakenWithShift) ? "Shift+" : "",
                (key.modifiers & kTakenWithAlt) ? "Alt+" : "", name);
  return buffer;
}

}  // namespace platform
