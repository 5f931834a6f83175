// The backend's AppWindows: the application is the activated toplevel (its handle is the
// toplevel's number), named by its app id and title; the caret's stand-in is the centre of
// its output; what the program posts to it is typed as text into the active field.
#include "platform/messages.h"
#include "platform/wayland/wayland_backend.h"
#include "platform/x11/own_windows.h"

#include <algorithm>
#include <cstring>

namespace platform::wayland {

namespace {

// Our own windows are XWayland windows of this class: their toplevel is no application's.
constexpr const char* kOwnAppId = "quillmate";

const Toplevel* activated() {
  const Toplevel* t = waylandBackend().toplevels.activated();
  return t && t->appId != kOwnAppId ? t : nullptr;
}

int copyText(const std::string& text, char* buffer, int size) {
  if (size <= 0) return 0;
  const int n = std::min(static_cast<int>(text.size()), size - 1);
  std::memcpy(buffer, text.data(), static_cast<size_t>(n));
  buffer[n] = '\0';
  return n;
}

// The output the window is on (the first one it entered), else the first output.
const Output* outputOfWindow(HWND window) {
  WaylandBackend& b = waylandBackend();
  const Toplevel* t = b.toplevels.find(static_cast<uint32_t>(windowId(window)));
  if (t && !t->outputs.empty())
    if (const Output* o = b.connection.outputOf(t->outputs.front())) return o;
  return b.connection.outputs().empty() ? nullptr : &b.connection.outputs().front();
}

}  // namespace

HWND WaylandAppWindows::focus() {
  if (const Toplevel* t = activated()) return windowFromId(t->id);
  return x11::ownFocus();
}

HWND WaylandAppWindows::setFocus(HWND window) {
  const HWND previous = focus();
  // Another application's window cannot be given the focus from here.
  if (isOwnWindow(window)) x11::setOwnFocus(window);
  return previous;
}

bool WaylandAppWindows::exists(HWND window) {
  return window && !isOwnWindow(window) && waylandBackend().toplevels.find(static_cast<uint32_t>(windowId(window)));
}

HWND WaylandAppWindows::parent(HWND) { return 0; }

int WaylandAppWindows::title(HWND window, char* buffer, int size) {
  const Toplevel* t = waylandBackend().toplevels.find(static_cast<uint32_t>(windowId(window)));
  return copyText(t ? t->title : "", buffer, size);
}

int WaylandAppWindows::className(HWND window, char* buffer, int size) {
  const Toplevel* t = waylandBackend().toplevels.find(static_cast<uint32_t>(windowId(window)));
  return copyText(t ? t->appId : "", buffer, size);
}

// The compositor does not tell where the caret is: the centre of the output stands in for
// it. A window's client area is taken to be its whole output.
bool WaylandAppWindows::caretPos(POINT* point) {
  const Output* o = outputOfWindow(focus());
  if (!o) return false;
  *point = POINT{o->width() / 2, o->height() / 2};
  return true;
}

bool WaylandAppWindows::clientToScreen(HWND window, POINT* point) {
  const Output* o = outputOfWindow(window);
  if (!o) return false;
  point->x += o->x;
  point->y += o->y;
  return true;
}

bool WaylandAppWindows::post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  WaylandBackend& b = waylandBackend();
  if (!exists(window)) return false;
  const UINT scanWord = (static_cast<uint32_t>(lParam) >> 16) & 0x1FF;
  WORD chars[1] = {0};
  const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
  uint8_t character = 0;
  if (down && backend().keyboard.toAscii(static_cast<UINT>(wParam), scanWord, b.keys, chars, 0) == 1)
    character = static_cast<uint8_t>(chars[0]);
  // A key-up of a character key types nothing; of another key it ends its press.
  if (!down) {
    WORD none[1] = {0};
    if (backend().keyboard.toAscii(static_cast<UINT>(wParam), scanWord, b.keys, none, 0) == 1 &&
        none[0] >= 32 && none[0] != 127)
      return true;
  }
  b.typing.keyMessage(message, wParam, lParam, character);
  return true;
}

void WaylandAppWindows::setCapture(HWND) {}

bool WaylandAppWindows::typingIsPrivate() { return waylandBackend().lastKeyPrivate; }

}  // namespace platform::wayland
