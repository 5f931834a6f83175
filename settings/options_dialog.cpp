#include "settings/options_dialog.h"

#include <cstdio>

#include "platform/dialog_api.h"
#include "platform/messages.h"
#include "platform/system_api.h"
#include "platform/window_api.h"
#include "settings/apply_options.h"
#include "settings/options_record.h"
#include "settings/settings_state.h"

namespace qm {

using namespace platform;
namespace ids = options_ids;

namespace {

// The numeric fields: control, and the record field it edits.
struct NumberField {
  int id;
  int16_t OptionsRecord::*field;
};
constexpr NumberField kNumberFields[] = {
    {ids::kPopupItemLimit, &OptionsRecord::popupItemLimit},
    {ids::kMinWordLength, &OptionsRecord::minWordLength},
    {ids::kPopupThreshold, &OptionsRecord::popupThreshold},
};

// The check boxes that show a field as it is (checked when nonzero).
struct CheckField {
  int id;
  int16_t OptionsRecord::*field;
};
constexpr CheckField kCheckFields[] = {
    {ids::kLetterPlusPlus, &OptionsRecord::letterPlusPlus},
    {ids::kMenuTitle, &OptionsRecord::menuTitle},
    {ids::kAutoSave, &OptionsRecord::autoSave},
    {ids::kAutoReload, &OptionsRecord::autoReload},
    {ids::kProgrammingWindows, &OptionsRecord::programmingWindows},
};

void initDialog(HWND dialog, const OptionsRecord& record) {
  for (const NumberField& f : kNumberFields) {
    SendDlgItemMessage(dialog, f.id, EM_LIMITTEXT, kOptionsFieldLimit, 0);
    char text[8];
    std::snprintf(text, sizeof text, "%d", record.*f.field);
    SetDlgItemText(dialog, f.id, text);
  }
  int location = record.popupLocation > 0   ? ids::kUpperRight
                 : record.popupLocation < 0 ? ids::kUpperLeft
                                            : ids::kAutomatic;
  CheckRadioButton(dialog, ids::kAutomatic, ids::kUpperLeft, location);
  for (const CheckField& f : kCheckFields) {
    CheckDlgButton(dialog, f.id, record.*f.field != 0 ? 1 : 0);
  }
  CheckDlgButton(dialog, ids::kIgnoreLeadCharCase, leadCharCaseIgnored(record) ? 1 : 0);
}

void readDialog(HWND dialog, OptionsRecord* record) {
  for (const NumberField& f : kNumberFields) {
    char text[kOptionsFieldLimit + 1];
    SendDlgItemMessage(dialog, f.id, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    record->*f.field = parseOptionNumber(text);
  }
  record->popupLocation = IsDlgButtonChecked(dialog, ids::kAutomatic)    ? 0
                          : IsDlgButtonChecked(dialog, ids::kUpperRight) ? 1
                                                                         : -1;
  for (const CheckField& f : kCheckFields) {
    record->*f.field = IsDlgButtonChecked(dialog, f.id) ? 1 : 0;
  }
  setLeadCharCaseIgnored(record, IsDlgButtonChecked(dialog, ids::kIgnoreLeadCharCase) != 0);
}

}  // namespace

int16_t parseOptionNumber(const char* text) {
  const char* p = text;
  while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\v' || *p == '\f') ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  uint16_t value = 0;  // wraps as 16-bit arithmetic does
  while (*p >= '0' && *p <= '9') value = static_cast<uint16_t>(value * 10 + (*p++ - '0'));
  if (negative) value = static_cast<uint16_t>(0u - value);
  return static_cast<int16_t>(value);
}

BOOL QMATEOPTDIAPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  // The dialog edits its own copy; optionsRecord changes only at OK.
  OptionsRecord record = settingsState.optionsRecord;
  switch (message) {
    case WM_INITDIALOG:
      initDialog(dialog, record);
      return TRUE;
    case WM_COMMAND: {
      const int id = commandId(wParam);
      if (id == ids::kOk) {
        readDialog(dialog, &record);
        EndDialog(dialog, 1);
        settingsState.optionsRecord = record;
        return TRUE;
      }
      if (id == ids::kCancel || id == IDCANCEL) {
        EndDialog(dialog, 0);
        return TRUE;
      }
      if (id == ids::kPopupItemLimit) {
        if (commandCode(wParam) == EN_CHANGE) {
          HWND field = GetDlgItem(dialog, ids::kPopupItemLimit);
          EnableWindow(GetDlgItem(dialog, ids::kOk),
                       SendMessage(field, WM_GETTEXTLENGTH, 0, 0) != 0);
        }
        return TRUE;
      }
      return FALSE;
    }
    default:
      return FALSE;
  }
}

int runOptionsDialog(HWND owner) {
  HINSTANCE instance = currentInstance();
  DLGPROC procedure = MakeProcInstance(&QMATEOPTDIAPROC, instance);
  int result = DialogBox(instance, "SETQMATEOPT", owner, procedure);
  FreeProcInstance(procedure);
  if (result != 0) applyOptions(&settingsState.optionsRecord);
  return result;
}

}  // namespace qm
