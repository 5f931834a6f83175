// File: platform/win32/dialog_window.h
// A modal dialog of the core as a native window: one native control per control of the
// core's model, laid out from the template in dialog units of the window font. The user's
// actions go to the core as backend_services.h describes (userClick, userSetText, ...); the
// core's changes come back through syncDialogWindow. Owned here, from open to close; the
// list of those open is kept in the backend's record (win32_backend_state.h).
#pragma once

#include "platform/types.h"

namespace platform::win32 {

struct DialogWindow;   // one open dialog (dialog_window.cpp)

void registerDialogClass();
void openDialogWindow(HWND dialog);
void syncDialogWindow(HWND dialog, HWND control);   // control 0: caption, focus, all
void closeDialogWindow(HWND dialog);
void closeDialogWindows();   // every one still open goes (the backend closes)

}  // namespace platform::win32
