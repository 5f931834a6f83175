// File: platform/dialog_api.h
// Modal dialogs built from the program's dialog templates, the controls inside them, the
// directory lists of file dialogs, and message boxes. A dialog's controls are a model kept
// by the core (edit, static, push and default push button, auto check box, auto radio
// button, list box, group box); both backends show that model and report a user's actions
// on it (backend_services.h), so every backend behaves alike. Start with platform/platform.h.
//
// Controls notify their dialog's procedure with WM_COMMAND: makeCommand(id, code), lParam
// the control's handle. Buttons give BN_CLICKED (0), edits EN_CHANGE whenever their text
// changes (also by WM_SETTEXT), notifying list boxes LBN_SELCHANGE and LBN_DBLCLK. Escape
// and the system menu's Close give IDCANCEL; Enter clicks the default push button.
#pragma once

#include "platform/messages.h"
#include "platform/styles.h"
#include "platform/types.h"

namespace platform {

// Builds the dialog `name` of the program's resources with its controls, disables `owner`
// (when it is ours), sends WM_INITDIALOG (wParam: the first control that can take the focus;
// when the procedure returns TRUE that control gets the focus), shows it and runs a modal
// loop until EndDialog. Messages posted to other windows meanwhile are dispatched as usual.
// Returns the value given to EndDialog; -1 when the template does not exist.
int DialogBox(HINSTANCE instance, const char* name, HWND owner, DLGPROC procedure);
// Ends the modal loop of `dialog` (also when called during WM_INITDIALOG).
BOOL EndDialog(HWND dialog, int result);

HWND GetDlgItem(HWND dialog, int id);
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
BOOL SetDlgItemText(HWND dialog, int id, const char* text);
// Copies at most size - 1 characters and a NUL; returns the number copied.
int GetDlgItemText(HWND dialog, int id, char* buffer, int size);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);   // 0 unchecked, 1 checked
UINT IsDlgButtonChecked(HWND dialog, int id);
// Checks `check` and unchecks every other button with an id in [first, last].
BOOL CheckRadioButton(HWND dialog, int first, int last, int check);

// Directory lists over the real file system; '/' is the separator ('\' is accepted too).
// `pathPattern` is a directory, a pattern, or a directory followed by a pattern (relative to the
// current directory). When it names an existing directory, or holds a pattern (with * or ?)
// in an existing directory: that directory becomes current, the list `listId` is filled
// (attributes 0: the files matching the pattern, without regard to case; with
// DDL_DIRECTORY | DDL_EXCLUSIVE: only the subdirectories as "[name]", and "[..]" unless at
// the root), the static `staticId` (0: none) shows the current directory, and `pathPattern` keeps
// only the pattern (for a bare directory: the pattern of this dialog's previous list, "*.*"
// at first). Returns nonzero when it named a directory or its pattern matched an
// entry of any kind there; 0 when it matched nothing (the lists are filled all the same).
// For anything else (a missing directory, a name without wildcards that is not a
// directory) returns 0 and changes nothing. `pathPattern` must hold 81 bytes.
int DlgDirList(HWND dialog, char* pathPattern, int listId, int staticId, UINT attributes);
// Copies the selected entry of list `listId`: a file name, or a directory as "name/" (the
// parent as "../"), ready to be put before a pattern. Returns TRUE for a directory. At most
// size - 1 characters are copied (DlgDirSelect: at most 80, the buffer must hold 81 bytes).
BOOL DlgDirSelectEx(HWND dialog, char* buffer, int size, int listId);
BOOL DlgDirSelect(HWND dialog, char* buffer, int listId);

// Shows a message box and waits for its answer in a modal loop (the hook runs, messages to
// our windows are dispatched). Returns IDOK, IDCANCEL, IDYES or IDNO; 0 when no box could
// be shown.
int MessageBox(HWND owner, const char* text, const char* caption, UINT style);
BOOL MessageBeep(UINT type);

}  // namespace platform
