#include "shell/show_message_box.h"

#include "engine/show_message.h"
#include "platform/platform.h"

namespace qm {

int16_t showMessageBox(const char* text, const char* choices) {
  using namespace platform;
  bool askYesNo = choices != nullptr && choices[0] != '\0';
  UINT style = MB_ICONINFORMATION | (askYesNo ? MB_YESNOCANCEL : MB_OK);
  int result = MessageBox(nullptr, text, " ", style);
  if (result == IDOK || result == IDYES) return kAnswerYes;
  if (result == IDCANCEL) return kAnswerCancel;
  return kAnswerNo;
}

}  // namespace qm
