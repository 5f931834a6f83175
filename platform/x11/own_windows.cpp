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

Entry entries[kMaxOwnWindows];
int entryCount = 0;
HWND focusHandle = 0;

}  // namespace

void registerOwnWindow(HWND handle, Fl_Window* window) {
  for (int i = 0; i < entryCount; ++i) {
    if (entries[i].window == window || (handle && entries[i].handle == handle)) {
      entries[i] = {handle, window};
      return;
    }
  }
  if (entryCount < kMaxOwnWindows) entries[entryCount++] = {handle, window};
}

void unregisterOwnWindow(Fl_Window* window) {
  for (int i = 0; i < entryCount; ++i) {
    if (entries[i].window != window) continue;
    entries[i] = entries[--entryCount];
    return;
  }
}

Fl_Window* flWindowOf(HWND handle) {
  if (!handle) return nullptr;
  for (int i = 0; i < entryCount; ++i)
    if (entries[i].handle == handle) return entries[i].window;
  return nullptr;
}

bool isOwnXWindow(Window xid, HWND* handle) {
  if (!xid) return false;
  for (int i = 0; i < entryCount; ++i) {
    if (!entries[i].window->shown() || fl_xid(entries[i].window) != xid) continue;
    if (handle) *handle = entries[i].handle;
    return true;
  }
  return false;
}

HWND ownFocus() { return focusHandle; }
void setOwnFocus(HWND handle) { focusHandle = handle; }

void resetOwnWindows() {
  entryCount = 0;
  focusHandle = 0;
}

}  // namespace platform::x11
