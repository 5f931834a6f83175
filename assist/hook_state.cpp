// The keyboard hook's state: the Off command and the resets that need the focus window.
#include "assist/hook_state.h"

#include "assist/assist_state.h"

#include "platform/window_api.h"

namespace qm {

void assistanceOff() {
  selectedWindow = nullptr;
  assisting = 0;
  assistanceOn = 0;
}

void resetAssistState() {
  assistState = {};
  targetWindow = platform::GetFocus();
}

}  // namespace qm
