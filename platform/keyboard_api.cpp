// Keyboard calls of the core: the state and translation pass through to the backend; the
// character classes of the 8-bit ANSI set are computed here.
#include "platform/core_state.h"
#include "platform/keyboard_api.h"

namespace platform {

using namespace core;

int16_t GetKeyState(int virtualKey) { return linkedBackend().keyboard.keyState(virtualKey); }
void GetKeyboardState(BYTE* state) {
  if (state) linkedBackend().keyboard.getState(state);
}
void SetKeyboardState(const BYTE* state) {
  if (state) linkedBackend().keyboard.setState(state);
}

int ToAscii(UINT virtualKey, UINT scanWord, const BYTE* state, WORD* chars, UINT flags) {
  if (!state || !chars) return 0;
  return linkedBackend().keyboard.toAscii(virtualKey, scanWord, state, chars, flags);
}

BOOL IsNonAsciiKey(UINT virtualKey, UINT scanWord, const BYTE* state) {
  if (!state) return FALSE;
  return linkedBackend().keyboard.typesNonAscii(virtualKey, scanWord, state) ? TRUE : FALSE;
}

int16_t VkKeyScan(char c) { return linkedBackend().keyboard.vkKeyScan(c); }
DWORD OemKeyScan(WORD c) { return linkedBackend().keyboard.oemKeyScan(c); }

BOOL IsCharUpper(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  if (u >= 'A' && u <= 'Z') return TRUE;
  return (u >= 0xC0 && u <= 0xDE && u != 0xD7) ? TRUE : FALSE;
}

BOOL IsCharLower(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  if (u >= 'a' && u <= 'z') return TRUE;
  return (u >= 0xDF && u != 0xF7) ? TRUE : FALSE;
}

BOOL IsCharAlpha(char c) { return (IsCharUpper(c) || IsCharLower(c)) ? TRUE : FALSE; }

}  // namespace platform
