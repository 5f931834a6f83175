// File: platform/x11/own_windows.h
// Which X windows are ours: every top-level FLTK window that shows one of the core's windows
// (the main window, dialogs, message boxes, the popup) is listed here with the handle it
// shows, so that the focus can be told apart from other applications' windows. Also keeps
// the control or window of ours that holds the focus inside our windows.
#pragma once

#include "platform/types.h"

#include <X11/Xlib.h>

class Fl_Window;

namespace platform::x11 {

// The windows listed and the focus inside them (kept in the backend's record, x11_backend.h).
struct OwnWindows {
  static constexpr int kMax = 32;
  struct Entry {
    HWND handle;
    Fl_Window* window;
  };
  Entry entries[kMax] = {};
  int entryCount = 0;
  HWND focusHandle = 0;
};

// Lists `window` as showing `handle` (0 for windows with no core handle: message boxes and
// the popup). A handle listed twice replaces its earlier entry.
void registerOwnWindow(HWND handle, Fl_Window* window);
void unregisterOwnWindow(Fl_Window* window);

// The FLTK window showing `handle`, or nullptr.
Fl_Window* flWindowOf(HWND handle);

// Whether the X window is one of ours; `handle` receives the core handle it shows (0 for a
// message box or the popup).
bool isOwnXWindow(Window xid, HWND* handle);

// The window or control of ours that last received the focus (SetFocus, or a click or Tab
// inside one of our windows); 0 for none.
HWND ownFocus();
void setOwnFocus(HWND handle);

}  // namespace platform::x11
