// The simulated keyboard: one global keyboard state, translated with the active layout.
#include <cstring>

#include "platform/sim/sim_backend.h"
#include "platform/sim/sim_state.h"
#include "platform/sim/keyboard_layouts.h"
#include "platform/virtual_keys.h"

namespace platform::sim {

int16_t SimKeyboard::keyState(int virtualKey) {
  if (virtualKey < 0 || virtualKey > 255) return 0;
  BYTE k = sim().keys[virtualKey];
  // Down gives a negative value with bits 0x8000 and 0x80 set; toggled sets bit 0x01.
  int16_t value = (k & kKeyDown) ? static_cast<int16_t>(0xFF80) : 0;
  return static_cast<int16_t>(value | (k & kKeyToggled));
}

void SimKeyboard::getState(BYTE* state256) { std::memcpy(state256, sim().keys, 256); }
void SimKeyboard::setState(const BYTE* state256) { std::memcpy(sim().keys, state256, 256); }

// Kept for the records only: the simulated hook chain decides every key, as the program's
// own platform lets it.
void SimKeyboard::setTakenKeys(const TakenKeys& keys) { sim().takenKeys = keys; }

int SimKeyboard::toAscii(UINT virtualKey, UINT, const BYTE* state256, WORD* chars, UINT) {
  return translateKey(*sim().layout, virtualKey, state256, chars);
}

// Every character of the simulated layouts has an 8-bit code, and none has dead keys.
bool SimKeyboard::typesNonAscii(UINT virtualKey, UINT, const BYTE* state256) {
  WORD chars[1] = {0};
  return translateKey(*sim().layout, virtualKey, state256, chars) == 1 && (chars[0] & 0xFF) >= 128;
}

int16_t SimKeyboard::vkKeyScan(char c) { return keyForCharacter(*sim().layout, static_cast<unsigned char>(c)); }

DWORD SimKeyboard::oemKeyScan(WORD c) {
  if (c > 0xFF) return 0xFFFFFFFFu;
  return scanForCharacter(*sim().layout, static_cast<unsigned char>(c));
}

}  // namespace platform::sim
