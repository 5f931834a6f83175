#include "shell/program_reset.h"

#include "assist/assist_state.h"
#include "dictionary/dictionary_state.h"
#include "engine/active_settings.h"
#include "engine/engine_state.h"
#include "engine/show_message.h"
#include "platform/platform_state.h"
#include "settings/settings_state.h"
#include "shell/added_dictionary_menu.h"
#include "shell/data_file_path.h"
#include "shell/shell_state.h"

namespace qm {

void resetProgramState() {
  platform::resetPlatformState();
  resetEngineState();
  resetActiveSettings();
  resetDictionaryState();
  resetAssistState();
  resetSettingsState();
  resetShellState();
  resetDataFilePathState();
  resetAddedDictionaryMenuState();
  setMessageHandler(nullptr);
}

}  // namespace qm
