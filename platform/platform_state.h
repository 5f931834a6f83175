// File: platform/platform_state.h
// Putting the platform core back to its state at process start, for a program restarted in
// one process (qmsim) and for tests: no windows, classes, menus, hooks, queued messages,
// dialogs or exit handlers; no resources installed; the fault switches off. The module file
// name is kept (it belongs to whoever starts the program). A backend has its own reset.
#pragma once

namespace platform {

void resetPlatformState();

// Faults on command, for tests: each switch makes the next call of that operation fail as
// the real one can, then turns itself off.
struct FaultSwitches {
  bool registerClass;    // RegisterClass returns 0
  bool createWindow;     // CreateWindow returns 0
  bool setWindowsHook;   // SetWindowsHook returns null
  bool dialogBox;        // DialogBox returns -1
  bool messageBox;       // MessageBox returns 0
};
FaultSwitches& faultSwitches();

}  // namespace platform
