#include "shell/show_message_box.h"

#include <cstdio>

#include "engine/show_message.h"
#include "platform/platform.h"
#include "shell/shell_state.h"

namespace qm {

namespace {

// One line on standard error: the box's line breaks become blanks.
void printMessage(const char* text) {
  std::fputs("quillmate: ", stderr);
  for (const char* c = text; *c; ++c) {
    if (*c == '\r') continue;
    std::fputc(*c == '\n' ? ' ' : *c, stderr);
  }
  std::fputc('\n', stderr);
  std::fflush(stderr);
}

}  // namespace

int16_t showMessageBox(const char* text, const char* choices) {
  using namespace platform;
  bool askYesNo = choices != nullptr && choices[0] != '\0';
  if (text == nullptr) text = "";
  if (shellState.shutdownSaving || shellState.unattended) printMessage(text);
  // Nobody is there to answer: an OK is taken as read, a question as cancelled, so that the
  // command that asks does nothing more.
  if (shellState.unattended) return askYesNo ? kAnswerCancel : kAnswerYes;
  UINT style = MB_ICONINFORMATION | (askYesNo ? MB_YESNOCANCEL : MB_OK);
  int result = MessageBox(nullptr, text, " ", style);
  if (result == IDOK || result == IDYES) return kAnswerYes;
  if (result == IDCANCEL) return kAnswerCancel;
  // A box that the program's end closed unanswered: the question was not answered.
  if (result == 0 && shellState.closing) return kAnswerCancel;
  return kAnswerNo;
}

}  // namespace qm
