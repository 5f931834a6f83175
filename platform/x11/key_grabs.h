// File: platform/x11/key_grabs.h
// The only keys we take from the applications. Every other key goes straight to the
// application that has the focus, so it sees no focus change and no key is ever replayed:
//   - the selection hotkey Control+Alt+F7, grabbed for the whole run;
//   - while the popup is open, Control with each of the 26 letters, with Shift and without,
//     under the locks as they are when it opens (a lock key pressed at the popup closes it):
//     the keys that choose an entry. These passive grabs
//     freeze the keyboard when one of them fires, until the hook has decided: a choice holds
//     the whole keyboard (holdKeyboard) until the completion has been typed, so that keys
//     typed meanwhile come after it; a key the hook lets go is replayed by the server to the
//     application as if never grabbed (replayFrozen).
// Owned by the backend, on its input connection; everything is let go when the program ends.
#pragma once

#include "platform/x11/keyboard_layout.h"

#include <X11/Xlib.h>

namespace platform::x11 {

class KeyGrabs {
 public:
  KeyGrabs(Display* display, KeyboardLayout& layout) : display_(display), layout_(layout) {}
  ~KeyGrabs() { releaseAll(); }
  KeyGrabs(const KeyGrabs&) = delete;
  KeyGrabs& operator=(const KeyGrabs&) = delete;

  // Control+Alt+F7 on the root window. False (with `why()`) when another client has it.
  bool grabHotkey();
  unsigned hotkeyCode() const { return hotkeyCode_; }

  // The popup's Control+letter keys, while it is open; `locks` the Caps Lock and Num Lock
  // modifiers in effect now.
  void grabChoiceKeys(unsigned locks);
  void ungrabChoiceKeys();
  bool choiceKeysGrabbed() const { return choiceKeysGrabbed_; }
  // Whether a key event now arriving can have been taken by the choice grabs: they are set,
  // or the server may not have dropped them yet when the key came.
  bool choiceKeysMayHoldEvents() const;
  // Whether the keycode is one of the letters the choice grabs were last set for.
  bool isChoiceKey(unsigned keycode) const;

  // Takes the whole keyboard (thawing a frozen choice grab) until releaseKeyboard.
  bool holdKeyboard();
  void releaseKeyboard();
  bool keyboardHeld() const { return keyboardHeld_; }

  // A frozen choice key that the hook let go: the server delivers it to the application as
  // if it had never been grabbed, and the keyboard thaws.
  void replayFrozen();

  // Everything above let go (the end of the program, a restart in tests).
  void releaseAll();

  const char* why() const { return why_; }

 private:
  void forEachModifierCombination(unsigned keycode, unsigned baseModifiers, bool grab,
                                  bool synchronous);

  Display* display_;
  KeyboardLayout& layout_;
  unsigned hotkeyCode_ = 0;
  unsigned choiceCodes_[26] = {};
  unsigned choiceLocks_ = 0;   // the locks the choice grabs were set under
  bool choiceKeysGrabbed_ = false;
  bool choiceGrabsChecked_ = false;
  unsigned long ungrabSerial_ = 0;   // the last request that drops the choice grabs
  bool keyboardHeld_ = false;
  const char* why_ = "";
};

}  // namespace platform::x11
