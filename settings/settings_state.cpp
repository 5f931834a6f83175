#include "settings/settings_state.h"

namespace qm {

SettingsState settingsState;

void resetSettingsState() { settingsState = {}; }

}  // namespace qm
