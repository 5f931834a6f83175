#include "platform/ibus/ibus_backend.h"

#include "platform/ibus/input_method.h"
#include "platform/virtual_keys.h"

#include <cstring>

namespace platform::ibus {

int16_t IbusKeyboard::keyState(int virtualKey) {
  const BYTE b = inputMethod().keys()[virtualKey & 0xFF];
  int16_t result = (b & kKeyDown) ? static_cast<int16_t>(0xFF80) : 0;
  if (b & kKeyToggled) result = static_cast<int16_t>(result | 1);
  return result;
}

void IbusKeyboard::getState(BYTE* state256) { std::memcpy(state256, inputMethod().keys(), 256); }

// The program's changes of Shift around its typing need no real key: it commits text.
void IbusKeyboard::setState(const BYTE* state256) { inputMethod().setKeys(state256); }

int IbusKeyboard::toAscii(UINT virtualKey, UINT, const BYTE* state256, WORD* chars, UINT) {
  KeyInput key;
  if (!inputMethod().currentKey(key) || virtualKeyOf(key) != virtualKey) return 0;
  uint8_t character = 0;
  if (characterOf(key, (state256[VK_CONTROL] & kKeyDown) != 0, &character) != 1) return 0;
  if (chars) chars[0] = character;
  return 1;
}

bool IbusKeyboard::typesNonAscii(UINT virtualKey, UINT, const BYTE* state256) {
  KeyInput key;
  if (!inputMethod().currentKey(key) || virtualKeyOf(key) != virtualKey) return false;
  return ibus::typesNonAscii(key, (state256[VK_CONTROL] & kKeyDown) != 0);
}

int16_t IbusKeyboard::vkKeyScan(char c) { return typingKeyScan(static_cast<unsigned char>(c)); }

DWORD IbusKeyboard::oemKeyScan(WORD c) {
  if (c > 0xFF) return 0xFFFFFFFFu;
  const int32_t scan = typingOemScan(static_cast<unsigned char>(c));
  return scan < 0 ? 0xFFFFFFFFu : static_cast<DWORD>(scan);
}

void IbusKeyboard::setTakenKeys(const TakenKeys& keys) { inputMethod().setTakenKeys(keys); }

}  // namespace platform::ibus
