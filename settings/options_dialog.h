// File: settings/options_dialog.h
// The options dialog SETQMATEOPT: its procedure QMATEOPTDIAPROC, which edits a copy of
// settingsState.optionsRecord and writes it back only at OK, and runOptionsDialog, which runs
// it and applies the result. Control ids are those of the SETQMATEOPT template.
#pragma once

#include <cstdint>

#include "platform/types.h"
#include "resources/control_ids.h"

namespace qm {

// Characters each numeric edit field takes.
constexpr int16_t kOptionsFieldLimit = 2;

// Runs SETQMATEOPT modally, owned by `owner` (the main window). When it ends with a nonzero
// result (OK, or -1 when it could not be created) applies settingsState.optionsRecord. Returns the
// dialog's result: 1 OK, 0 Cancel, -1 not created.
int runOptionsDialog(platform::HWND owner);

// The dialog procedure of SETQMATEOPT.
platform::BOOL QMATEOPTDIAPROC(platform::HWND dialog, platform::UINT message,
                               platform::WPARAM wParam, platform::LPARAM lParam);

// Reads a decimal number as the options fields do: leading blanks skipped, an optional
// sign, then digits up to the first non-digit; anything else gives 0. Only the low 16
// bits are kept.
int16_t parseOptionNumber(const char* text);

}  // namespace qm
