// File: platform/x11/x11_keyboard.h
// The backend's Keyboard (platform/backend.h) on X11: the state kept from the recorded key
// events, translation over the server's layout, and SetKeyboardState's changes of Shift and
// Control made real with XTEST presses and releases. Caps Lock is read, never toggled.
#pragma once

#include "platform/backend.h"

namespace platform::x11 {

class X11Keyboard : public Keyboard {
 public:
  int16_t keyState(int virtualKey) override;
  void getState(BYTE* state256) override;
  void setState(const BYTE* state256) override;
  int toAscii(UINT virtualKey, UINT scanWord, const BYTE* state256, WORD* chars,
              UINT flags) override;
  int16_t vkKeyScan(char c) override;
  DWORD oemKeyScan(WORD c) override;
};

}  // namespace platform::x11
