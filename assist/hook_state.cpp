// The keyboard hook's state: the Off command and the resets that need the focus window.
#include "assist/hook_state.h"

#include "assist/assist_state.h"

#include "platform/window_api.h"

namespace qm {

void assistanceOff() {
  assistState.hook.selectedWindow = nullptr;
  assistState.hook.assisting = 0;
  assistState.hook.assistanceOn = 0;
}

void resetAssistState() {
  assistState = {};
  assistState.hook.targetWindow = platform::GetFocus();
}

}  // namespace qm
