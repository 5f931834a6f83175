// File: platform/x11/x11_keyboard.h
// The backend's Keyboard (platform/backend.h) on X11: the state kept from the recorded key
// events, translation over the server's layout, and SetKeyboardState's changes of Shift and
// Control made real with XTEST presses and releases. Caps Lock is read, never toggled.
//
//   [X] GetKeyState / GetKeyboardState as of the key event being handled (server order)
//   [X] ToAscii with the event's layout group, Num Lock and third level, Shift and Caps Lock
//       from the state handed in; Control gives 1..26 for letters
//   [X] VkKeyScan / OemKeyScan from the real mapping of the current group (read again on
//       every mapping change); a character no key of that group types gives -1
//   [X] SetKeyboardState: Shift and Control changes become real key presses and releases
//   [X] The keys the program takes are grabbed, exactly those (key_grabs.h); all others
//       reach the application at once
//   [ ] Other keys' down bits and the lock toggles cannot be forced on a real keyboard: the
//       down bits are kept as given until the next key event, the toggles stay real
//   [ ] Characters that need AltGr or another layout group are not typed (VkKeyScan -1)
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
  bool typesNonAscii(UINT virtualKey, UINT scanWord, const BYTE* state256) override;
  int16_t vkKeyScan(char c) override;
  DWORD oemKeyScan(WORD c) override;
  void setTakenKeys(const TakenKeys& keys) override;
};

}  // namespace platform::x11
