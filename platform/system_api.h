// File: platform/system_api.h
// The task and the odds and ends of the system: running a program (WinMain, exit handlers,
// the module file), the screen size, procedure instances, stock objects, string helpers.
// Start with platform/platform.h.
#pragma once

#include "platform/resource_types.h"
#include "platform/types.h"

namespace platform {

// Runs one program: installs `resources` as the program's resources, calls
// winMain(instance, 0, "", showCommand), then runs the exit handlers in the reverse order of
// their registration and forgets them. Returns WinMain's result. The program's main() (or a
// test) calls this; a restart in the same process calls resetPlatformState() first.
int runTask(WinMainProc winMain, const ResourceSet& resources, int showCommand);
// Registers a handler that runTask runs when WinMain has returned. At most 16.
BOOL addExitHandler(void (*handler)());
// The instance handle of the running task (0 outside runTask).
HINSTANCE currentInstance();

// The path of the program file, set by whoever starts the program (setModuleFileName).
// Copies at most size - 1 characters and a NUL; returns the number copied (0: none set).
int GetModuleFileName(HINSTANCE instance, char* buffer, int size);
void setModuleFileName(const char* path);

// SM_CXSCREEN, SM_CYSCREEN: the size in pixels of the screen, or on a desktop of several
// monitors of the monitor the main window opens on.
int GetSystemMetrics(int index);
// The rectangle (screen coordinates) of the monitor that holds `point`, the nearest one when
// none does; the whole screen on a desktop of one monitor.
BOOL GetMonitorRect(POINT point, RECT* rect);

// Procedure instances are the procedures themselves here.
template <typename Procedure>
Procedure MakeProcInstance(Procedure procedure, HINSTANCE) {
  return procedure;
}
template <typename Procedure>
void FreeProcInstance(Procedure) {}

// Class resources: non-null handles; LoadIcon gives 0 for a name the resources lack.
HICON LoadIcon(HINSTANCE instance, const char* name);
constexpr const char* IDC_ARROW = "arrow";
HCURSOR LoadCursor(HINSTANCE instance, const char* name);
HGDIOBJ GetStockObject(int object);

// String helpers over 8-bit text.
int lstrlen(const char* text);
// Compares without regard to case (ASCII and Latin-1 letters): <0, 0, >0.
int lstrcmpi(const char* a, const char* b);

}  // namespace platform
