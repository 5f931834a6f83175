// File: settings/settings_state.h
// One call that puts every program-wide value of the settings back to its state at program
// start: the options record, the input dialog's work state, the file dialog's path,
// pattern, caption and result, and the installed data file path function. The active
// settings have their own reset (engine/active_settings.h).
#pragma once

namespace qm {

void resetSettingsState();

}  // namespace qm
