// File: platform/win32/session_end.h
// The end of the Windows session handed to the program's main window as its own messages,
// so that its handlers (the shutdown save) run before Windows ends the process. Called from
// the native main window's procedure, inside the program's wait.
#pragma once

namespace platform::win32 {

// WM_QUERYENDSESSION to the program's main window: whether it lets the session end.
bool programAllowsSessionEnd();
// WM_ENDSESSION to it (`ending`: the session really ends).
void tellProgramSessionEnds(bool ending);

}  // namespace platform::win32
