// File: platform/x11/key_grabs.h
// The only keys we take from the applications: exactly those of the table the program hands
// over (platform/taken_keys.h), grabbed on the root window. Every other key goes straight to
// the application that has the focus, so it sees no focus change and no key is ever replayed:
//   - a key that selects the application is grabbed asynchronously under every Shift, Caps
//     Lock and Num Lock state for as long as it stays in the table; it never goes on;
//   - a key that chooses an entry (in the table only while the popup is open) is grabbed with
//     Shift and without, under the locks in effect when it is taken (a lock key pressed at
//     the popup closes it). These passive grabs freeze the keyboard when one of them fires,
//     until the hook has decided: a choice holds the whole keyboard (holdKeyboard) until the
//     completion has been typed, so that keys typed meanwhile come after it; a key the hook
//     lets go is replayed by the server to the application as if never grabbed
//     (replayFrozen).
// Owned by the backend, on its input connection; everything is let go when the program ends.
#pragma once

#include "platform/taken_keys.h"
#include "platform/x11/keyboard_layout.h"

#include <X11/Xlib.h>

namespace platform::x11 {

class KeyGrabs {
 public:
  KeyGrabs(Display* display, KeyboardLayout& layout) : display_(display), layout_(layout) {}
  ~KeyGrabs() { releaseAll(); }
  KeyGrabs(const KeyGrabs&) = delete;
  KeyGrabs& operator=(const KeyGrabs&) = delete;

  // Grabs the keys of `keys` and lets go of those grabbed before that it no longer holds;
  // `locks` are the Caps Lock and Num Lock modifiers in effect now, under which the choosing
  // keys are grabbed. A key that another client has grabbed already is said on standard
  // error and goes on reaching the application.
  void take(const TakenKeys& keys, unsigned locks);

  // Whether the keycode is that of a key grabbed to select the application.
  bool isSelectKey(unsigned keycode) const;

  // Lets go of the choosing keys (the popup is gone).
  void ungrabChoiceKeys();
  // Whether a key event now arriving can have been taken by the choice grabs: they are set,
  // or the server may not have dropped them yet when the key came.
  bool choiceKeysMayHoldEvents() const;
  // Whether the keycode, pressed with `modifiers` (takenModifiers) of Control and Alt, is one
  // the choice grabs were last set for.
  bool isChoiceKey(unsigned keycode, unsigned modifiers) const;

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
  // A key grabbed for one row of the table.
  struct Grab {
    unsigned keycode;     // 0: the keyboard has no such key
    unsigned modifiers;   // ControlMask, Mod1Mask
    uint8_t takenModifiers;
  };
  void takeSelectKeys(const TakenKeys& rows);
  void ungrabSelectKeys();
  void takeChoiceKeys(const TakenKeys& rows, unsigned locks);
  // The popup stays open with other entries: grabs only the letters that came, lets go only
  // of those that went.
  void changeChoiceKeys(const TakenKeys& rows);
  void grabChoiceKey(const Grab& grab, bool take);
  static bool sameGrab(const Grab& a, const Grab& b);
  Grab grabOf(const TakenKey& row) const;
  void forEachModifierCombination(unsigned keycode, unsigned baseModifiers, bool grab,
                                  bool synchronous);

  Display* display_;
  KeyboardLayout& layout_;
  TakenKeys selectRows_ = {};   // the table's rows of each kind as grabbed now
  TakenKeys choiceRows_ = {};
  Grab selectGrabs_[kTakenKeyCapacity] = {};
  Grab choiceGrabs_[kTakenKeyCapacity] = {};
  int choiceCount_ = 0;        // choice grabs last set, known after they were let go
  // Choice grabs let go by the last change while the popup stayed open: a key the server
  // took with one of them before it was dropped is still known.
  Grab droppedGrabs_[kTakenKeyCapacity] = {};
  int droppedCount_ = 0;
  unsigned choiceLocks_ = 0;   // the locks the choice grabs were set under
  bool choiceGrabsChecked_ = false;
  unsigned long ungrabSerial_ = 0;   // the last request that drops the choice grabs
  bool keyboardHeld_ = false;
  const char* why_ = "";
};

}  // namespace platform::x11
