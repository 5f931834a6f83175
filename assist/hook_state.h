// File: assist/hook_state.h
// The keyboard hook's state, kept for the program's life and shared without locks with the
// popup, the injection and the main window's commands (there is one thread). Written mostly
// by KBHOOK (assist/keyboard_hook.cpp); the popup owns popupShown; the held keys are
// replayed by assist/held_keys.cpp; the Off command clears the selection through assistanceOff.
#pragma once

#include <cstdint>

#include "assist/taken_keys.h"
#include "engine/word_tracker.h"
#include "platform/types.h"

namespace qm {

// A key event held back while the popup is open, kept for the application in the order it
// was typed. A key typed after a choice with Control+letter belongs after the completion: it
// waits for the completion to be typed, and so does its word-tracker event (translated when
// the key came, with the keyboard state of that moment).
struct HeldKey {
  unsigned virtualKey;
  uint32_t keyData;    // bit 31 set for a key-up
  bool afterChoice;
  bool tracked;        // a key-down whose event goes to the word tracker at its replay
  TrackerEvent event;  // the word tracker's event and value for it
  int16_t value;
  uint8_t shift;       // the keyboard state's Shift, Control and Caps Lock entries when the
  uint8_t control;     // key came: the application translates the replayed key with them
  uint8_t capital;
};

// Room for far more keys than a user types while one popup is open; a key that finds the
// queue full goes on to the application at once rather than being lost.
constexpr int kHeldKeyCapacity = 128;
struct HeldKeys {
  HeldKey keys[kHeldKeyCapacity];
  int count;
  bool choiceMade;   // Control+letter has chosen: the keys held from now on come after it
};

// The hook's values, as at program start (targetWindow is set to the focus at a reset).
struct HookState {
  platform::HWND selectedWindow = nullptr;   // top-level window chosen with Control+Alt+F7
  int16_t selectedDepth = 0;                 // depth of the focus below it at the selection
  int16_t assistanceOn = 1;                  // the focus-change check runs only while set
  int16_t assisting = 0;                     // the focus window belongs to an assisted application
  platform::HWND lastFocusWindow = nullptr;  // focus window at the last focus-change check
  unsigned lastKeyDown = 0;                  // last key-down handed to translation; 0: none
  unsigned lastLayoutSerial = 0;             // platform::KeyboardLayoutSerial at the last key
  int16_t swallowControlUp = 0;              // the next Control key-up is discarded
  unsigned swallowLetterUp = 0;              // letter whose next key-up is discarded; 0: none
  platform::HWND targetWindow = nullptr;     // receives typed completions and replayed keys
  HeldKeys heldKeys = {};                    // keys held back while the popup is open, in order
  int16_t popupShown = 0;                    // the popup menu is open
  // The keys handed to the backend last (takeKeys): the hook decides with the same table.
  platform::TakenKeys takenKeys = takenKeysFor(0, false);
};

// The Off command: no application is assisted until the next Control+Alt+F7. The selected
// depth keeps its value.
void assistanceOff();

}  // namespace qm
