// File: settings/settings_state.h
// Every program-wide value of the settings in one record: the options record, the work
// state of the input dialog that runs, the file dialog's path, pattern, caption and result,
// and the installed data file path function. The program names the one instance,
// settingsState, where it reads a field. Program start is the record's default;
// resetSettingsState puts it back by assignment. The active settings are
// the engine's (engine/active_settings.h).
#pragma once

#include <cstdint>

#include "settings/data_file_source.h"
#include "settings/file_dialog.h"
#include "settings/options_record.h"

namespace qm {

struct SettingsState {
  OptionsRecord optionsRecord = {};
  char* inputWorkBuffer = nullptr;   // the running input dialog's, limit + 1 bytes; not owned
  int inputWorkLimit = 0;
  char fileDialogPath[kFileDialogPathSize] = "";
  char fileDialogPattern[kFileDialogPathSize] = "";
  char fileDialogCaption[kFileDialogCaptionChars + 1] = "";
  int16_t fileDialogResult = kFileCancelled;
  DataFilePathFunction dataFilePathFunction = nullptr;
};

extern SettingsState settingsState;

void resetSettingsState();

}  // namespace qm
