#include "settings/input_dialog.h"

#include <cstring>

#include "dictionary/work_buffer.h"
#include "engine/show_message.h"
#include "platform/dialog_api.h"
#include "platform/messages.h"
#include "platform/system_api.h"
#include "platform/window_api.h"
#include "settings/settings_state.h"

namespace qm {

using namespace platform;
namespace ids = input_ids;

int16_t runInputDialog(char* text, const char* name, int limit, HWND owner) {
  if (limit < 1) limit = 1;
  char* buffer = static_cast<char*>(obtainWorkBuffer(static_cast<size_t>(limit) + 1));
  if (buffer == nullptr) {
    showMessage("Memory Allocation Error", "");
    return 0;
  }
  size_t length = strnlen(text, static_cast<size_t>(limit));
  std::memcpy(buffer, text, length);
  buffer[length] = '\0';

  // One dialog runs at a time; keeping the outer state makes a nested run harmless all
  // the same.
  char* outerBuffer = settingsState.inputWorkBuffer;
  int outerLimit = settingsState.inputWorkLimit;
  settingsState.inputWorkBuffer = buffer;
  settingsState.inputWorkLimit = limit;

  HINSTANCE instance = currentInstance();
  DLGPROC procedure = MakeProcInstance(&DIAPROC, instance);
  int result = DialogBox(instance, name != nullptr && *name != '\0' ? name : kDefaultInputDialog,
                         owner, procedure);
  FreeProcInstance(procedure);

  settingsState.inputWorkBuffer = outerBuffer;
  settingsState.inputWorkLimit = outerLimit;
  // -1 means the dialog was never shown: nothing was accepted.
  if (result == -1) result = 0;
  if (result != 0) std::strcpy(text, buffer);
  releaseWorkBuffer(buffer);
  return result != 0 ? 1 : 0;
}

BOOL DIAPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) {
    SendDlgItemMessage(dialog, ids::kEdit, EM_LIMITTEXT,
                       static_cast<WPARAM>(settingsState.inputWorkLimit), 0);
    SetDlgItemText(dialog, ids::kEdit,
                   settingsState.inputWorkBuffer != nullptr ? settingsState.inputWorkBuffer : "");
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  switch (commandId(wParam)) {
    case ids::kOk:
      if (settingsState.inputWorkBuffer != nullptr) {
        SendDlgItemMessage(dialog, ids::kEdit, WM_GETTEXT,
                           static_cast<WPARAM>(settingsState.inputWorkLimit),
                           reinterpret_cast<LPARAM>(settingsState.inputWorkBuffer));
      }
      EndDialog(dialog, 1);
      return TRUE;
    case ids::kCancel:
    case IDCANCEL:
      EndDialog(dialog, 0);
      return TRUE;
    case ids::kEdit:
      if (commandCode(wParam) == EN_CHANGE) {
        HWND edit = GetDlgItem(dialog, ids::kEdit);
        EnableWindow(GetDlgItem(dialog, ids::kOk), SendMessage(edit, WM_GETTEXTLENGTH, 0, 0) != 0);
      }
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace qm
