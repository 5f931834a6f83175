// The Windows backend's factory: owns the backend's record (win32_backend_state.h), builds
// its four objects once and hands them to the core. The program host
// (win32_program_host.cpp) opens the desktop before the core asks for the objects.
#include "platform/backend.h"
#include "platform/win32/win32_backend.h"
#include "platform/win32/win32_backend_state.h"

namespace platform {

namespace win32 {

Win32Backend& win32Backend() {
  static Win32Backend bd;
  return bd;
}

}  // namespace win32

Backend& backend() {
  static win32::Win32EventSource events;
  static win32::Win32Keyboard keyboard;
  static win32::Win32AppWindows apps;
  static win32::Win32Presentation presentation;
  static Backend b{events, keyboard, apps, presentation};
  return b;
}

}  // namespace platform
