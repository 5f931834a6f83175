// File: settings/input_dialog.h
// The one-field text dialogs: runInputDialog runs EDLINE_BOX, QMAPPSETUP, QMADDPHRASE or
// MLINEEDIT with the procedure DIAPROC over a work buffer that exists only while the dialog
// runs. The caller owns the text buffer. Control ids are those of the templates.
#pragma once

#include <cstdint>

#include "platform/types.h"
#include "resources/control_ids.h"

namespace qm {

constexpr const char* kDefaultInputDialog = "EDLINE_BOX";
// Limits are plain ints: the editor's 63,999 does not fit a signed 16-bit value.
constexpr int kAppTitleInputLimit = 23;     // QMAPPSETUP
constexpr int kPhraseInputLimit = 60;       // QMADDPHRASE
constexpr int kEditorInputLimit = 63999;    // MLINEEDIT

// Runs the dialog `name` (EDLINE_BOX when null or empty) owned by `owner`, its edit
// showing `text` and taking at most `limit` characters (limit at least 1). `text` must hold
// limit + 1 bytes; a longer text handed in is shown cut to `limit` characters. On OK the
// edit's text, at most limit - 1 characters, is copied into `text` and 1 is returned.
// Returns 0, `text` unchanged, when the dialog was cancelled, could not be created, or no
// work memory could be had (obtainWorkBuffer; "Memory Allocation Error" is shown then).
int16_t runInputDialog(char* text, const char* name, int limit, platform::HWND owner);

// The dialog procedure of every dialog that runInputDialog runs.
platform::BOOL DIAPROC(platform::HWND dialog, platform::UINT message, platform::WPARAM wParam,
                       platform::LPARAM lParam);

}  // namespace qm
