#include "platform/x11/key_grabs.h"

#include "platform/x11/x_error_trap.h"

#include <X11/keysym.h>

#include <cstdio>
#include <initializer_list>
#include <memory>

namespace platform::x11 {

void KeyGrabs::forEachModifierCombination(unsigned keycode, unsigned baseModifiers, bool grab,
                                          bool synchronous) {
  // Shift, Caps Lock and Num Lock change nothing about the key the user means: a grab is set
  // under each of their eight combinations.
  Window root = DefaultRootWindow(display_);
  for (unsigned combination = 0; combination < 8; ++combination) {
    unsigned modifiers = baseModifiers | ((combination & 1) ? ShiftMask : 0) |
                         ((combination & 2) ? LockMask : 0) | ((combination & 4) ? Mod2Mask : 0);
    if (grab)
      XGrabKey(display_, static_cast<int>(keycode), modifiers, root, False, GrabModeAsync,
               synchronous ? GrabModeSync : GrabModeAsync);
    else
      XUngrabKey(display_, static_cast<int>(keycode), modifiers, root);
  }
}

bool KeyGrabs::grabHotkey() {
  hotkeyCode_ = layout_.keycodeOf(XK_F7);
  if (!hotkeyCode_) {
    why_ = "the keyboard has no F7 key";
    return false;
  }
  ErrorTrap trap(display_);
  forEachModifierCombination(hotkeyCode_, ControlMask | Mod1Mask, true, false);
  if (trap.failed()) {
    forEachModifierCombination(hotkeyCode_, ControlMask | Mod1Mask, false, false);
    hotkeyCode_ = 0;
    why_ = "another program has taken Control+Alt+F7";
    return false;
  }
  return true;
}

void KeyGrabs::grabChoiceKeys(unsigned locks) {
  if (choiceKeysGrabbed_) return;
  // A letter another program has grabbed with Control fails alone; the others still hold.
  // The first popup learns whether any does (a round trip); later ones cost none. Each grab
  // costs the server time before it maps the popup, so only the two that can fire are set.
  std::unique_ptr<ErrorTrap> trap;
  if (!choiceGrabsChecked_) trap = std::make_unique<ErrorTrap>(display_);
  Window root = DefaultRootWindow(display_);
  choiceLocks_ = locks;
  for (int i = 0; i < 26; ++i) {
    choiceCodes_[i] = layout_.keycodeOf(XK_a + i);
    if (!choiceCodes_[i]) continue;
    for (unsigned shift : {0u, static_cast<unsigned>(ShiftMask)})
      XGrabKey(display_, static_cast<int>(choiceCodes_[i]), ControlMask | locks | shift, root,
               False, GrabModeAsync, GrabModeSync);
  }
  if (trap && trap->failed())
    std::fprintf(stderr, "quillmate: another program has taken Control with some letters: "
                         "those do not choose from the popup\n");
  choiceGrabsChecked_ = true;
  choiceKeysGrabbed_ = true;
}

void KeyGrabs::ungrabChoiceKeys() {
  if (!choiceKeysGrabbed_) return;
  Window root = DefaultRootWindow(display_);
  for (unsigned code : choiceCodes_) {
    if (!code) continue;
    for (unsigned shift : {0u, static_cast<unsigned>(ShiftMask)})
      XUngrabKey(display_, static_cast<int>(code), ControlMask | choiceLocks_ | shift, root);
  }
  choiceKeysGrabbed_ = false;
  ungrabSerial_ = NextRequest(display_) - 1;
}

bool KeyGrabs::holdKeyboard() {
  int status = XGrabKeyboard(display_, DefaultRootWindow(display_), False, GrabModeAsync,
                             GrabModeAsync, CurrentTime);
  keyboardHeld_ = status == GrabSuccess;
  if (!keyboardHeld_) {
    // Never leave the keyboard frozen: the keys then go on as the user typed them.
    XAllowEvents(display_, AsyncKeyboard, CurrentTime);
    why_ = "another client holds the keyboard";
  }
  XFlush(display_);
  return keyboardHeld_;
}

void KeyGrabs::releaseKeyboard() {
  if (!keyboardHeld_) return;
  XUngrabKeyboard(display_, CurrentTime);
  keyboardHeld_ = false;
  XFlush(display_);
}

void KeyGrabs::replayFrozen() {
  XAllowEvents(display_, ReplayKeyboard, CurrentTime);
  XFlush(display_);
}

bool KeyGrabs::choiceKeysMayHoldEvents() const {
  return choiceKeysGrabbed_ || LastKnownRequestProcessed(display_) < ungrabSerial_;
}

bool KeyGrabs::isChoiceKey(unsigned keycode) const {
  for (unsigned code : choiceCodes_)
    if (code && code == keycode) return true;
  return false;
}

void KeyGrabs::releaseAll() {
  if (!display_) return;
  ungrabChoiceKeys();
  releaseKeyboard();
  if (hotkeyCode_) forEachModifierCombination(hotkeyCode_, ControlMask | Mod1Mask, false, false);
  hotkeyCode_ = 0;
  XFlush(display_);
}

}  // namespace platform::x11
