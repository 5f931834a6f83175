// The keyboard hook's program-wide state.
#include "assist/hook_state.h"

#include "platform/window_api.h"

namespace qm {

platform::HWND selectedWindow = nullptr;
int16_t selectedDepth = 0;
int16_t assistanceOn = 1;
int16_t assisting = 0;
platform::HWND lastFocusWindow = nullptr;
unsigned lastKeyDown = 0;
int16_t swallowControlUp = 0;
unsigned swallowLetterUp = 0;
platform::HWND targetWindow = nullptr;
HeldKeys heldKeys = {};
int16_t popupShown = 0;

void assistanceOff() {
  selectedWindow = nullptr;
  assisting = 0;
  assistanceOn = 0;
}

void resetHookState() {
  selectedWindow = nullptr;
  selectedDepth = 0;
  assistanceOn = 1;
  assisting = 0;
  lastFocusWindow = nullptr;
  lastKeyDown = 0;
  swallowControlUp = 0;
  swallowLetterUp = 0;
  targetWindow = platform::GetFocus();
  heldKeys = {};
  popupShown = 0;
}

}  // namespace qm
