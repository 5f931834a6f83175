// File: platform/win32/own_windows.h
// Which native windows show the core's windows: the main window, dialogs and each of their
// controls are listed with the core handle they show (message boxes and the popup with 0),
// so the focus can be told in the core's terms. Filled by the presentation.
#pragma once

#include "platform/types.h"

namespace platform::win32 {

// One native window of ours and the core handle it shows (the list is kept in the backend's
// record, win32_backend_state.h).
struct OwnWindow {
  HWND handle;
  void* native;
};

void registerOwnWindow(HWND handle, void* native);
void unregisterOwnWindow(void* native);
void* nativeOfOwn(HWND handle);    // nullptr when not shown
HWND ownHandleOf(void* native);    // 0 when unknown or without a core handle
bool isOwnNative(void* native);    // a window of this process

}  // namespace platform::win32
