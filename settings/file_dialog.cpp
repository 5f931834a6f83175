#include "settings/file_dialog.h"

#include <cstring>

#include "platform/dialog_api.h"
#include "platform/file_services.h"
#include "platform/messages.h"
#include "platform/styles.h"
#include "platform/system_api.h"
#include "platform/window_api.h"
#include "settings/settings_state.h"

namespace qm {

using namespace platform;
namespace ids = file_ids;

namespace {

constexpr UINT kDirectoryListing = DDL_EXCLUSIVE | DDL_DRIVES | DDL_DIRECTORY;  // 0xC010
constexpr int kNameChars = kFileDialogPathSize - 1;

// Copies `text` into `out` (room for `size` bytes), cut to fit. Returns false when cut.
bool copyText(char* out, size_t size, const char* text) {
  size_t length = std::strlen(text);
  bool fits = length < size;
  if (!fits) length = size - 1;
  std::memcpy(out, text, length);
  out[length] = '\0';
  return fits;
}

// Appends `text` to the string in `out` (room for `size` bytes), cut to fit. Returns false
// when cut.
bool appendText(char* out, size_t size, const char* text) {
  size_t used = std::strlen(out);
  return copyText(out + used, size - used, text);
}

bool isSeparator(char c) { return c == '/' || c == '\\'; }

void trimBlanks(char* text) {
  char* start = text;
  while (*start == ' ' || *start == '\t') ++start;
  size_t length = std::strlen(start);
  while (length > 0 && (start[length - 1] == ' ' || start[length - 1] == '\t')) --length;
  std::memmove(text, start, length);
  text[length] = '\0';
}

// The pattern a run starts with: the directory of the path handed in, "*" and its
// extension (".*" when it has none); "*.*" for an empty path.
void startingPattern(const char* path, char* pattern) {
  if (*path == '\0') {
    copyText(pattern, kFileDialogPathSize, "*.*");
    return;
  }
  char drive[kMaxPath], directory[kMaxPath], extension[kMaxPath];
  splitPath(path, drive, directory, nullptr, extension);
  copyText(pattern, kFileDialogPathSize, drive);
  appendText(pattern, kFileDialogPathSize, directory);
  appendText(pattern, kFileDialogPathSize, "*");
  appendText(pattern, kFileDialogPathSize, *extension != '\0' ? extension : ".*");
}

bool knowsDirectory(HWND dialog) {
  return GetWindowTextLength(GetDlgItem(dialog, ids::kDirectory)) > 0;
}

void initDialog(HWND dialog) {
  startingPattern(settingsState.fileDialogPath, settingsState.fileDialogPattern);
  SetWindowText(dialog, settingsState.fileDialogCaption);
  DlgDirList(dialog, settingsState.fileDialogPattern, ids::kDirectories, ids::kDirectory,
             kDirectoryListing);
  if (!knowsDirectory(dialog)) {
    // The directory handed in does not exist (a dictionary whose directory has gone): start
    // in the current directory with the pattern alone, so that the directory shown, which
    // a chosen name is put behind, is always the real one.
    char name[kMaxPath], extension[kMaxPath];
    splitPath(settingsState.fileDialogPattern, nullptr, nullptr, name, extension);
    copyText(settingsState.fileDialogPattern, sizeof settingsState.fileDialogPattern, name);
    appendText(settingsState.fileDialogPattern, sizeof settingsState.fileDialogPattern, extension);
    if (std::strpbrk(settingsState.fileDialogPattern, "*?") == nullptr)
      copyText(settingsState.fileDialogPattern, sizeof settingsState.fileDialogPattern, "*.*");
    DlgDirList(dialog, settingsState.fileDialogPattern, ids::kDirectories, ids::kDirectory,
               kDirectoryListing);
  }
  DlgDirList(dialog, settingsState.fileDialogPattern, ids::kFiles, ids::kDirectory, 0);
  SendDlgItemMessage(dialog, ids::kName, EM_LIMITTEXT, kNameChars, 0);
  SetDlgItemText(dialog, ids::kName, settingsState.fileDialogPattern);
}

void focusName(HWND dialog) { SetFocus(GetDlgItem(dialog, ids::kName)); }

// Ends the dialog with `name` in the current directory, when the whole path fits in 80
// characters. A longer path is refused (and so is any while the directory is not known):
// the caller beeps and the dialog stays open, as a cut path would name some other file.
bool chooseFile(HWND dialog, const char* name, bool exists) {
  HWND directoryStatic = GetDlgItem(dialog, ids::kDirectory);
  int directoryLength = GetWindowTextLength(directoryStatic);
  if (directoryLength == 0 || directoryLength > kNameChars) return false;
  char path[kFileDialogPathSize];
  GetWindowText(directoryStatic, path, sizeof path);
  size_t length = std::strlen(path);
  bool fits = true;
  if (length == 0 || !isSeparator(path[length - 1])) fits = appendText(path, sizeof path, "/");
  fits = fits && appendText(path, sizeof path, name);
  if (!fits) return false;
  copyText(settingsState.fileDialogPath, sizeof settingsState.fileDialogPath, path);
  settingsState.fileDialogResult = exists ? kFileExisting : kFileNew;
  EndDialog(dialog, 1);
  return true;
}

// OK, or a double click in the file list.
void onOk(HWND dialog) {
  char name[kFileDialogPathSize];
  GetDlgItemText(dialog, ids::kName, name, sizeof name);
  trimBlanks(name);

  char drive[kMaxPath], directory[kMaxPath], fileName[kMaxPath], extension[kMaxPath];
  const int parts = splitPath(name, drive, directory, fileName, extension);
  const bool wildcards = (parts & kPathWildcards) != 0;
  const bool hasFileName = (parts & (kPathFileName | kPathExtension)) != 0;

  const int dirOk = DlgDirList(dialog, name, ids::kDirectories, ids::kDirectory,
                               kDirectoryListing);
  bool refused = false;
  if (dirOk == 0) {
    if (wildcards) refused = true;
    if (!refused && (parts & (kPathDrive | kPathDirectory)) != 0) {
      char where[kFileDialogPathSize];
      copyText(where, sizeof where, drive);
      appendText(where, sizeof where, directory);
      if (DlgDirList(dialog, where, ids::kDirectories, ids::kDirectory, kDirectoryListing) == 0) {
        refused = true;
      } else {
        copyText(name, sizeof name, fileName);
        appendText(name, sizeof name, extension);
        SetDlgItemText(dialog, ids::kName, name);
      }
    }
  }

  if (!refused) {
    char pattern[kFileDialogPathSize];
    copyText(pattern, sizeof pattern, name);
    // A name that listed directories was a directory or a pattern in one; it is a listing
    // even when no file matches, as in an empty directory.
    const int filesOk = DlgDirList(dialog, pattern, ids::kFiles, ids::kDirectory, 0);
    if (filesOk != 0 || dirOk != 0) {
      // A directory or a pattern: it becomes the pattern and the dialog stays open.
      copyText(settingsState.fileDialogPattern, sizeof settingsState.fileDialogPattern, pattern);
      SetDlgItemText(dialog, ids::kName, settingsState.fileDialogPattern);
      return;
    }
    if (std::strpbrk(name, "*?") == nullptr && hasFileName) {
      FoundFile found;
      bool exists = findFirst(name, &found, kAttrDirectory) == 0;
      if (!exists || found.attributes != kAttrDirectory) {
        if (chooseFile(dialog, name, exists)) return;
        MessageBeep(0);  // the path would not fit
        focusName(dialog);
        return;
      }
    }
  }
  if (dirOk == 0) MessageBeep(0);
  focusName(dialog);
}

void onDirectoryDoubleClick(HWND dialog) {
  char where[kFileDialogPathSize];
  DlgDirSelect(dialog, where, ids::kDirectories);
  appendText(where, sizeof where, settingsState.fileDialogPattern);
  DlgDirList(dialog, where, ids::kDirectories, ids::kDirectory, kDirectoryListing);
  char pattern[kFileDialogPathSize];
  copyText(pattern, sizeof pattern, settingsState.fileDialogPattern);
  DlgDirList(dialog, pattern, ids::kFiles, ids::kDirectory, 0);
  SetDlgItemText(dialog, ids::kName, settingsState.fileDialogPattern);
  focusName(dialog);
}

}  // namespace

void setFileDialogCaption(const char* text) {
  copyText(settingsState.fileDialogCaption, sizeof settingsState.fileDialogCaption, text);
}

int16_t runFileDialog(char* path) {
  copyText(settingsState.fileDialogPath, sizeof settingsState.fileDialogPath, path);
  settingsState.fileDialogResult = kFileCancelled;
  HINSTANCE instance = currentInstance();
  DLGPROC procedure = MakeProcInstance(&fileDialogProc, instance);
  int result = DialogBox(instance, "FOPEN_BOX", GetFocus(), procedure);
  FreeProcInstance(procedure);
  if (result == -1) settingsState.fileDialogResult = kFileCancelled;
  if (result > 0) copyText(path, kFileDialogPathSize, settingsState.fileDialogPath);
  settingsState.fileDialogCaption[0] = '\0';
  return settingsState.fileDialogResult;
}

BOOL fileDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) {
    initDialog(dialog);
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  const WORD code = commandCode(wParam);
  switch (commandId(wParam)) {
    case ids::kName:
      if (code == EN_CHANGE) {
        HWND edit = GetDlgItem(dialog, ids::kName);
        EnableWindow(GetDlgItem(dialog, ids::kOk), SendMessage(edit, WM_GETTEXTLENGTH, 0, 0) != 0);
      }
      break;
    case ids::kFiles:
      if (code == LBN_SELCHANGE) {
        char name[kFileDialogPathSize];
        DlgDirSelect(dialog, name, ids::kFiles);
        SetDlgItemText(dialog, ids::kName, name);
      } else if (code == LBN_DBLCLK) {
        onOk(dialog);
      }
      break;
    case ids::kDirectories:
      if (code == LBN_SELCHANGE) {
        char text[kFileDialogPathSize];
        DlgDirSelect(dialog, text, ids::kDirectories);
        appendText(text, sizeof text, settingsState.fileDialogPattern);
        SetDlgItemText(dialog, ids::kName, text);
      } else if (code == LBN_DBLCLK) {
        onDirectoryDoubleClick(dialog);
      }
      break;
    case ids::kCancel:
    case ids::kOtherCancel:
      settingsState.fileDialogResult = kFileCancelled;
      EndDialog(dialog, 0);
      break;
    case ids::kOk:
      onOk(dialog);
      break;
    default:
      break;
  }
  return TRUE;
}

}  // namespace qm
