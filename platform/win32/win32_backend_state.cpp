#include "platform/win32/win32_backend_state.h"

namespace platform::win32 {

Desktop& desktop() { return *win32Backend().desktop; }

void closeWin32Backend(Win32Backend& bd) {
  // Our windows first, and the fonts they were drawn in after them.
  closeOwnWindows();
  deleteMessageFonts(bd.messageFonts);
  endQuitWatch(*bd.quitWatch);
  // The keys held are released and the hook's thread ends; one that does not end may still
  // read the record, which then stays as it is.
  if (!bd.desktop->close()) return;
  bd = Win32Backend{};
}

}  // namespace platform::win32
