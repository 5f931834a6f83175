#include "platform/x11/own_windows.h"

#include "platform/x11/x11_backend.h"

#include <FL/Fl_Window.H>
#include <FL/x.H>

namespace platform::x11 {

void registerOwnWindow(HWND handle, Fl_Window* window) {
  OwnWindows& state = x11Backend().ownWindows;
  for (int i = 0; i < state.entryCount; ++i) {
    if (state.entries[i].window == window || (handle && state.entries[i].handle == handle)) {
      state.entries[i] = {handle, window};
      return;
    }
  }
  if (state.entryCount < OwnWindows::kMax) state.entries[state.entryCount++] = {handle, window};
}

void unregisterOwnWindow(Fl_Window* window) {
  OwnWindows& state = x11Backend().ownWindows;
  for (int i = 0; i < state.entryCount; ++i) {
    if (state.entries[i].window != window) continue;
    state.entries[i] = state.entries[--state.entryCount];
    return;
  }
}

Fl_Window* flWindowOf(HWND handle) {
  if (!handle) return nullptr;
  const OwnWindows& state = x11Backend().ownWindows;
  for (int i = 0; i < state.entryCount; ++i)
    if (state.entries[i].handle == handle) return state.entries[i].window;
  return nullptr;
}

bool isOwnXWindow(Window xid, HWND* handle) {
  if (!xid) return false;
  const OwnWindows& state = x11Backend().ownWindows;
  for (int i = 0; i < state.entryCount; ++i) {
    if (!state.entries[i].window->shown() || fl_xid(state.entries[i].window) != xid) continue;
    if (handle) *handle = state.entries[i].handle;
    return true;
  }
  return false;
}

HWND ownFocus() { return x11Backend().ownWindows.focusHandle; }
void setOwnFocus(HWND handle) { x11Backend().ownWindows.focusHandle = handle; }

}  // namespace platform::x11
