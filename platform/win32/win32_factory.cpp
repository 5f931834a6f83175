// The Windows backend's factory: builds its four objects once and hands them to the core.
#include "platform/backend.h"
#include "platform/win32/win32_backend.h"

namespace platform {

Backend& backend() {
  static win32::Win32EventSource events;
  static win32::Win32Keyboard keyboard;
  static win32::Win32AppWindows apps;
  static win32::Win32Presentation presentation;
  static Backend b{events, keyboard, apps, presentation};
  return b;
}

}  // namespace platform
