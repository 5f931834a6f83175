// Message boxes: the backend shows the box, the core runs its modal loop until the backend
// reports the answer. Boxes may nest (a message can come from the hook while a dialog or
// another box is open).
#include "platform/core_state.h"
#include "platform/dialog_api.h"
#include "platform/platform_state.h"
#include "platform/window_api.h"

namespace platform {

using namespace core;

static MessageBoxState* findBox(int box) {
  for (auto& b : state().boxes) {
    if (b.box == box) return &b;
  }
  return nullptr;
}

int MessageBox(HWND owner, const char* text, const char* caption, UINT style) {
  FaultSwitches& f = faultSwitches();
  if (f.messageBox) {
    f.messageBox = false;
    return 0;
  }
  CoreState& s = state();
  int box = ++s.boxSerial;
  s.boxes.push_back(MessageBoxState{box, 0});
  WindowRecord* ownerRecord = findWindow(owner);
  bool disabledOwner = ownerRecord && ownerRecord->enabled;
  if (disabledOwner) EnableWindow(owner, FALSE);
  linkedBackend().presentation.messageBoxOpened(box, owner, text ? text : "",
                                                caption ? caption : "", style);
  while (findBox(box)->result == 0 && !s.quitPending) {
    MSG m;
    if (nextMessage(&m)) {
      DispatchMessage(&m);
      continue;
    }
    linkedBackend().events.wait();
  }
  int result = findBox(box)->result;
  linkedBackend().presentation.messageBoxClosed(box);
  for (size_t i = 0; i < s.boxes.size(); ++i) {
    if (s.boxes[i].box == box) {
      s.boxes.erase(s.boxes.begin() + static_cast<long>(i));
      break;
    }
  }
  if (disabledOwner && findWindow(owner)) EnableWindow(owner, TRUE);
  return result;
}

bool answerMessageBox(int box, int result) {
  MessageBoxState* b = findBox(box);
  if (!b || b->result != 0 || result == 0) return false;
  b->result = result;
  return true;
}

BOOL MessageBeep(UINT type) {
  linkedBackend().presentation.beep(type);
  return TRUE;
}

}  // namespace platform
