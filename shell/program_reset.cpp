#include "shell/program_reset.h"

#include "assist/assist_state.h"
#include "dictionary/dictionary_state.h"
#include "engine/engine_state.h"
#include "platform/platform_state.h"
#include "settings/settings_state.h"
#include "shell/shell_state.h"

namespace qm {

void resetProgramState() {
  platform::resetPlatformState();
  resetEngineState();
  resetDictionaryState();
  resetAssistState();
  resetSettingsState();
  resetShellState();
}

}  // namespace qm
