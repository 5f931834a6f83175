// Resets every program-wide value of keyboard assistance.
#include "assist/assist_state.h"

#include "assist/app_list.h"
#include "assist/app_registry.h"
#include "assist/hook_state.h"
#include "assist/key_injection.h"
#include "assist/shell_values.h"

namespace qm {

void resetAssistState() {
  resetShellValues();
  resetAppListState();
  resetAppRegistryState();
  resetKeyInjectionState();
  resetHookState();
}

}  // namespace qm
