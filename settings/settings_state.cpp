#include "settings/settings_state.h"

namespace qm {

SettingsState settingsState;

OptionsRecord& optionsRecord = settingsState.optionsRecord;
char (&fileDialogPath)[kFileDialogPathSize] = settingsState.fileDialogPath;
char (&fileDialogPattern)[kFileDialogPathSize] = settingsState.fileDialogPattern;
char (&fileDialogCaption)[kFileDialogCaptionChars + 1] = settingsState.fileDialogCaption;
int16_t& fileDialogResult = settingsState.fileDialogResult;

void resetSettingsState() { settingsState = {}; }

}  // namespace qm
