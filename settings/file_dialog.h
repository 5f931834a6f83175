// File: settings/file_dialog.h
// The file dialog FOPEN_BOX: walk directories, filter the file list with a pattern, choose an
// existing file or name a new one. Its path, pattern, caption and result are program-wide
// values kept between runs (fields of settingsState, settings/settings_state.h); each run
// starts from the path handed in. Start at runFileDialog.
#pragma once

#include <cstdint>

#include "platform/types.h"
#include "resources/control_ids.h"

namespace qm {

constexpr int kFileDialogPathSize = 81;      // 80 characters and the NUL
constexpr int kFileDialogCaptionChars = 38;

// Results of runFileDialog.
constexpr int16_t kFileCancelled = -1;
constexpr int16_t kFileExisting = 1;
constexpr int16_t kFileNew = 0x7FFF;

// The caption of the next runFileDialog: the first 38 characters of `text`.
void setFileDialogCaption(const char* text);

// Runs FOPEN_BOX, owned by the window that has the focus, starting from `path` (81 bytes):
// ".QMD" lists the current directory with the pattern "*.QMD", an empty path "*.*", a full
// path its directory with "*" and its extension. Returns kFileExisting or kFileNew with the
// chosen path (the current directory, a separator, the name; never more than 80
// characters) in `path`, or kFileCancelled with `path` unchanged (also when the dialog
// could not be created). The caption is cleared afterwards. The current directory stays
// where the user went.
int16_t runFileDialog(char* path);

// The dialog procedure of FOPEN_BOX.
platform::BOOL fileDialogProc(platform::HWND dialog, platform::UINT message,
                              platform::WPARAM wParam, platform::LPARAM lParam);

}  // namespace qm
