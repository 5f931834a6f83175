#include "platform/x11/own_windows.h"

#include <FL/Fl_Window.H>
#include <FL/x.H>

namespace platform::x11 {

namespace {

constexpr int kMaxOwnWindows = 32;

struct Entry {
  HWND handle;
  Fl_Window* window;
};

// Everything this file keeps, in one record: program start is its default.
struct OwnWindowsState {
  Entry entries[kMaxOwnWindows] = {};
  int entryCount = 0;
  HWND focusHandle = 0;
};
OwnWindowsState state;

}  // namespace

void registerOwnWindow(HWND handle, Fl_Window* window) {
  for (int i = 0; i < state.entryCount; ++i) {
    if (state.entries[i].window == window || (handle && state.entries[i].handle == handle)) {
      state.entries[i] = {handle, window};
      return;
    }
  }
  if (state.entryCount < kMaxOwnWindows) state.entries[state.entryCount++] = {handle, window};
}

void unregisterOwnWindow(Fl_Window* window) {
  for (int i = 0; i < state.entryCount; ++i) {
    if (state.entries[i].window != window) continue;
    state.entries[i] = state.entries[--state.entryCount];
    return;
  }
}

Fl_Window* flWindowOf(HWND handle) {
  if (!handle) return nullptr;
  for (int i = 0; i < state.entryCount; ++i)
    if (state.entries[i].handle == handle) return state.entries[i].window;
  return nullptr;
}

bool isOwnXWindow(Window xid, HWND* handle) {
  if (!xid) return false;
  for (int i = 0; i < state.entryCount; ++i) {
    if (!state.entries[i].window->shown() || fl_xid(state.entries[i].window) != xid) continue;
    if (handle) *handle = state.entries[i].handle;
    return true;
  }
  return false;
}

HWND ownFocus() { return state.focusHandle; }
void setOwnFocus(HWND handle) { state.focusHandle = handle; }

}  // namespace platform::x11
