// Kept apart from the Windows headers, whose SendMessage macro would hide the core's.
#include "platform/win32/session_end.h"

#include "platform/backend_services.h"
#include "platform/messages.h"
#include "platform/window_api.h"

namespace platform::win32 {

bool programAllowsSessionEnd() {
  HWND main = mainWindow();
  return !main || SendMessage(main, WM_QUERYENDSESSION, 0, 0) != 0;
}

void tellProgramSessionEnds(bool ending) {
  if (HWND main = mainWindow()) SendMessage(main, WM_ENDSESSION, ending ? 1 : 0, 0);
}

}  // namespace platform::win32
