#include "platform/ibus/ibus_backend.h"

#include "platform/backend_services.h"
#include "platform/ibus/input_method.h"
#include "platform/messages.h"
#include "platform/x11/desktop.h"
#include "platform/x11/own_windows.h"
#include "platform/x11/x_error_trap.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>

namespace platform::ibus {

namespace {

// The dialog or window of ours that a handle belongs to (a control's dialog, else itself).
HWND ownTopOf(HWND handle) {
  WindowView view;
  while (handle && windowView(handle, &view) && view.kind == WindowKind::Control) handle = view.parent;
  return handle;
}

// The window of ours that has the X focus, 0 when none of ours has it.
HWND ownFocused() {
  Display* ui = x11::desktop().ui();
  if (!ui) return 0;
  Window focused = 0;
  int revert = 0;
  XGetInputFocus(ui, &focused, &revert);
  HWND own = 0;
  if (!x11::isOwnXWindow(focused, &own)) return 0;
  const HWND inside = x11::ownFocus();
  return inside && (own == 0 || ownTopOf(inside) == own) ? inside : own;
}

}  // namespace

// A field has the focus while IBus says so; only without one can ours have it.
HWND IbusAppWindows::focus() {
  if (HWND field = inputMethod().focus()) return field;
  return ownFocused();
}

HWND IbusAppWindows::setFocus(HWND window) {
  HWND previous = focus();
  if (!window || !isOwnWindow(window)) {
    // Another application's field is focused by the user alone.
    x11::setOwnFocus(0);
    return previous;
  }
  x11::setOwnFocus(window);
  Fl_Window* shown = x11::flWindowOf(ownTopOf(window));
  if (shown && shown->shown() && shown->visible_r()) {
    x11::ErrorTrap trap(x11::desktop().ui());
    XSetInputFocus(x11::desktop().ui(), fl_xid(shown), RevertToParent, CurrentTime);
  }
  return previous;
}

bool IbusAppWindows::exists(HWND window) { return inputMethod().isContext(window); }

HWND IbusAppWindows::parent(HWND) { return 0; }

int IbusAppWindows::title(HWND window, char* buffer, int size) {
  return inputMethod().title(window, buffer, size);
}

int IbusAppWindows::className(HWND window, char* buffer, int size) {
  return inputMethod().className(window, buffer, size);
}

// The cursor is told in screen coordinates, and every field is a window at the origin.
bool IbusAppWindows::caretPos(POINT* point) { return point && inputMethod().caret(point); }

bool IbusAppWindows::clientToScreen(HWND window, POINT* point) {
  return point && inputMethod().isContext(window);
}

bool IbusAppWindows::post(HWND window, UINT message, WPARAM, LPARAM lParam) {
  const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
  const bool up = message == WM_KEYUP || message == WM_SYSKEYUP;
  if ((!down && !up) || !inputMethod().isContext(window)) return false;
  inputMethod().typed(window, static_cast<uint32_t>(lParam), down);
  return true;
}

void IbusAppWindows::setCapture(HWND) {}

bool IbusAppWindows::typingIsPrivate() { return inputMethod().typingIsPrivate(); }

}  // namespace platform::ibus
