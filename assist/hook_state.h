// File: assist/hook_state.h
// The keyboard hook's state, kept for the program's life and shared without locks with the
// popup, the injection and the main window's commands (there is one thread). Written mostly
// by KBHOOK (assist/keyboard_hook.cpp); the popup owns popupShown and empties the replay
// slots; the Off command clears the selection through assistanceOff.
#pragma once

#include <cstdint>

#include "platform/types.h"

namespace qm {

// A key event held back while the popup is open; virtualKey 0 means the slot is empty.
struct HeldKey {
  unsigned virtualKey;
  uint32_t keyData;
};

extern platform::HWND selectedWindow;   // top-level window chosen with Control+Alt+F7; 0: none
extern int16_t selectedDepth;           // depth of the focus below it at the selection
extern int16_t assistanceOn;            // the focus-change check runs only while set
extern int16_t assisting;               // the focus window belongs to an assisted application
extern platform::HWND lastFocusWindow;  // focus window at the last focus-change check
extern unsigned lastKeyDown;            // last key-down handed to translation; 0: none
extern int16_t swallowControlUp;        // the next Control key-up is discarded
extern unsigned swallowLetterUp;        // letter whose next key-up is discarded; 0: none
extern platform::HWND targetWindow;     // receives typed completions and replayed keys
extern HeldKey replayDown;              // key-down held back while the popup is open
extern HeldKey replayUp;                // key-up held back while the popup is open
extern int16_t popupShown;              // the popup menu is open

// The Off command: no application is assisted until the next Control+Alt+F7. The selected
// depth keeps its value.
void assistanceOff();

// Puts the hook's state back to its start: nothing selected, assistance on, the target
// window the one that has the focus now. Needs the platform's backend to be in place.
void resetHookState();

}  // namespace qm
