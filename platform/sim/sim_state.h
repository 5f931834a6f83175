// File: platform/sim/sim_state.h
// Inside the simulated desktop (not for callers): its program-wide state, shared by the
// backend objects (sim_keyboard.cpp, sim_apps.cpp, sim_events.cpp, sim_presentation.cpp) and the driver
// (sim_desktop.cpp). Desktop::reset() puts it back to a fresh desktop.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/sim/keyboard_layouts.h"
#include "platform/sim/sim_desktop.h"
#include "platform/types.h"

namespace platform::sim {

struct AppWindow {
  HWND handle;
  std::string title;
  HWND parent;
  int x, y;
  int caretX, caretY;
  std::string text;
  bool passwordField = false;   // what is typed into it is a secret
  std::string className;   // empty unless a test gives one
};

struct PostedMessage {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

struct Input {
  enum Kind {
    KeyDown, KeyUp, TypeChar, Focus, MenuCommand, PopupClick, PopupDismiss, CloseMain, Call,
    Command, EndSession,
  };
  Kind kind;
  UINT value;         // virtual key, command id, popup position; EndSession: 1 the session ends
  HWND window;        // Focus
  unsigned char character;   // TypeChar
  std::function<void()> call;
};

struct PendingDialog {
  std::string name;
  std::deque<DialogAction> actions;
};

struct OpenDialog {
  HWND dialog;
  size_t record;
  std::deque<DialogAction> actions;
  int cancels;
  bool held;   // a wait action: left open while the idle handler runs
};

struct OpenBox {
  int box;
  size_t record;
  bool queued;
  Answer answer;
  bool held;   // answered later: left open while the idle handler runs
};

struct SimState {
  // The desktop.
  std::vector<AppWindow> apps;
  uintptr_t nextApp = 0x100;
  std::deque<PostedMessage> appQueue;
  HWND focus = 0;
  HWND caretOwner = 0;
  HWND capture = 0;
  bool keyboardGrabbed = false;   // another program holds the keyboard
  // Sticky Keys: a modifier pressed and released alone stays down for the next key, its
  // release held back until that key's release.
  bool stickyKeys = false;
  bool latched[256] = {};        // modifiers whose release is held back
  bool keySinceDown[256] = {};   // a modifier down: another key was pressed meanwhile
  TakenKeys takenKeys = {};       // the program's last SetTakenKeys
  BYTE keys[256] = {};
  const KeyboardLayout* layout = &kUsLayout;
  SIZE screen = {640, 480};
  std::vector<RECT> monitors;   // none: the screen is one monitor
  std::string programDirectory;
  // Input and the user's answers.
  std::deque<Input> input;
  bool keysTogether = false;   // a fast typist: queued keys all arrive within one wait
  std::deque<Answer> answers;
  std::vector<PendingDialog> pendingDialogs;
  std::vector<OpenDialog> openDialogs;
  std::vector<OpenBox> openBoxes;
  std::function<bool()> idle;
  int windDown = 0;
  bool sessionEnded = false;   // the program was told the session ends: no more input
  int runningPrograms = 0;     // runProgram calls in progress
  // Records.
  std::vector<PopupRecord> popups;
  int openPopup = -1;
  HWND popupFocus = 0;   // the focus window when the open popup opened: the one it is for
  std::vector<MessageBoxRecord> boxes;
  std::vector<DialogRecord> dialogs;
  std::string status;
  int beeps = 0;
  std::vector<std::string> notes;
};

// Thrown at the wait in which the session ends, and caught by Desktop::runProgram: it ends
// the program's task there, without running any more of its code.
struct SessionEnded {};

SimState& sim();

AppWindow* findApp(HWND window);
// Lets the applications read their queued messages, with the keyboard state of now.
void runApplications();
// Delivers the next queued input event; false when it turned out to deliver nothing.
bool deliverInput();
// Copies the current state of an open dialog's controls into its record.
void refreshDialogRecord(size_t record, HWND dialog);
void note(const std::string& text);

}  // namespace platform::sim
