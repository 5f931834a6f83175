#include "platform/x11/x11_app_windows.h"

#include "platform/backend_services.h"
#include "platform/messages.h"
#include "platform/x11/desktop.h"
#include "platform/x11/own_windows.h"
#include "platform/x11/x_error_trap.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>
#include <X11/Xatom.h>

namespace platform::x11 {

namespace {

Window xidOf(HWND window) { return static_cast<Window>(windowId(window)); }
HWND handleOf(Window xid) { return windowFromId(static_cast<uintptr_t>(xid)); }

// The dialog or window of ours that a handle belongs to (a control's dialog, else itself).
HWND ownTopOf(HWND handle) {
  WindowView view;
  while (handle && windowView(handle, &view) && view.kind == WindowKind::Control) handle = view.parent;
  return handle;
}

}  // namespace

Window X11AppWindows::foreignFocus() {
  if (focusFresh_) return resolvedFocus_;
  Display* input = desktop().input();
  Window raw = 0;
  int revert = 0;
  XGetInputFocus(input, &raw, &revert);
  // A new focus window is followed from now on; it is read once more after the selection, so
  // that a change between the two is not missed (a round trip only when the focus moved).
  for (int attempt = 0; attempt < 3; ++attempt) {
    const bool real = raw != None && raw != PointerRoot && raw != desktop().windows().root();
    if (!real) {
      desktop().watchFocus(0);
      followed_ = false;
      break;
    }
    if (raw == desktop().watchedFocus() && followed_) break;
    desktop().watchFocus(raw);
    Window again = 0;
    XGetInputFocus(input, &again, &revert);
    followed_ = again == raw;
    if (followed_) break;
    raw = again;
  }
  focusFresh_ = true;
  // A focus that has not changed resolves as before (one round trip per batch of events);
  // the pointer's window under PointerRoot can change at any time, so that one is read anew.
  if (raw != PointerRoot && raw == rawFocus_) return resolvedFocus_;
  rawFocus_ = raw;
  resolvedFocus_ = desktop().windows().focus();
  return resolvedFocus_;
}

HWND X11AppWindows::focus() {
  if (!desktop().isOpen()) return 0;
  Window window = foreignFocus();
  HWND own = 0;
  if (isOwnXWindow(rawFocus_ == PointerRoot ? window : rawFocus_, &own) ||
      isOwnXWindow(window, &own)) {
    HWND inside = ownFocus();
    if (inside && (own == 0 || ownTopOf(inside) == own)) return inside;
    return own;
  }
  return handleOf(window);
}

HWND X11AppWindows::setFocus(HWND window) {
  HWND previous = focus();
  if (!window) {
    setOwnFocus(0);
    return previous;
  }
  if (isOwnWindow(window)) {
    setOwnFocus(window);
    // Our window takes the X focus too once it is on the screen (without a window manager
    // nobody else would give it).
    Fl_Window* shown = flWindowOf(ownTopOf(window));
    if (shown && shown->shown() && shown->visible_r()) {
      ErrorTrap trap(desktop().ui());
      XSetInputFocus(desktop().ui(), fl_xid(shown), RevertToParent, CurrentTime);
      focusFresh_ = false;
    }
    return previous;
  }
  setOwnFocus(0);
  ErrorTrap trap(desktop().input());
  XSetInputFocus(desktop().input(), xidOf(window), RevertToParent, CurrentTime);
  rawFocus_ = 0;  // read again next time
  focusFresh_ = false;
  return previous;
}

bool X11AppWindows::exists(HWND window) {
  return desktop().isOpen() && desktop().windows().exists(xidOf(window));
}

HWND X11AppWindows::parent(HWND window) {
  if (!desktop().isOpen()) return 0;
  return handleOf(desktop().windows().parent(xidOf(window)));
}

int X11AppWindows::title(HWND window, char* buffer, int size) {
  if (!desktop().isOpen() || size < 1) return 0;
  return desktop().windows().title(xidOf(window), buffer, size);
}

int X11AppWindows::className(HWND window, char* buffer, int size) {
  if (!desktop().isOpen() || size < 1) return 0;
  return desktop().windows().className(xidOf(window), buffer, size);
}

namespace {

// How long the popup waits at most for an application to tell its caret.
constexpr int kCaretPatienceMs = 100;

}  // namespace

const ForeignWindows::Place* X11AppWindows::placeOf(Window focused, Window top) {
  if (placeKnown_ && focused == placeFocused_ && top == placeTop_) return &place_;
  placeKnown_ = false;
  // Watched before it is read, so that a move in between is not missed.
  desktop().watchPlace(top);
  if (!desktop().windows().placeOf(focused, top, place_)) return nullptr;
  placeFocused_ = focused;
  placeTop_ = top;
  placeKnown_ = true;
  return &place_;
}

// The point is given in the focus window's coordinates from its origin as last known;
// ClientToScreen adds the same origin back, so the point on the screen depends only on the
// top-level window's place, which its structure events keep true (a window inside it that
// moves tells no one).
bool X11AppWindows::caretPos(POINT* point) {
  if (!point || !desktop().isOpen()) return false;
  int x = 0, y = 0;
  const Window focused = foreignFocus();
  const Window top = topLevelOf(focused);
  const ForeignWindows::Place* place = placeOf(focused, top);
  if (!place) return false;
  // The caret the application tells, on the screen; a place outside the application's window
  // (a toolkit's mistake) is not believed. It is asked again first (the window may have
  // moved since), waiting briefly for the answer.
  freedesktop::AccessibilityBus& bus = desktop().accessibility();
  bus.refreshCaret(focusProcess(), kCaretPatienceMs);
  const bool told = bus.caretOnScreen(focusProcess(), x, y) && x >= place->left &&
                    y >= place->top && x < place->left + place->width &&
                    y < place->top + place->height;
  if (!told) {
    // The centre of the top-level window stands in for it.
    x = place->left + place->width / 2;
    y = place->top + place->height / 2;
  }
  point->x = x - place->focusLeft;
  point->y = y - place->focusTop;
  return true;
}

bool X11AppWindows::clientToScreen(HWND window, POINT* point) {
  if (!point || !desktop().isOpen()) return false;
  if (placeKnown_ && xidOf(window) == placeFocused_) {
    point->x += place_.focusLeft;
    point->y += place_.focusTop;
    return true;
  }
  int x = point->x, y = point->y;
  if (!desktop().windows().toScreen(xidOf(window), x, y)) return false;
  point->x = x;
  point->y = y;
  return true;
}

Window X11AppWindows::topLevelOf(Window window) {
  // The focus window's is asked for at every popup: known until the focus moves.
  if (window && window == topLevelAsked_) return topLevel_;
  const Window asked = window;
  ForeignWindows& windows = desktop().windows();
  for (int depth = 0; window && depth < 32; ++depth) {
    Window up = windows.parent(window);
    if (!up) break;
    window = up;
  }
  topLevelAsked_ = asked;
  topLevel_ = window;
  return window;
}

bool X11AppWindows::post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!desktop().isOpen() || !desktop().injector().available()) return false;
  bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
  bool up = message == WM_KEYUP || message == WM_SYSKEYUP;
  if (!down && !up) return false;
  // A key-down goes only to the window it is meant for; a key-up always goes, so that no key
  // we pressed is left down when the focus moves between the two.
  if (down) {
    Window target = xidOf(window);
    Window focused = foreignFocus();
    if (focused != target && (!focused || topLevelOf(focused) != topLevelOf(target))) return false;
  }
  uint32_t data = static_cast<uint32_t>(lParam);
  data = up ? (data | 0x80000000u) : (data & ~0x80000000u);
  // The scan code names the key; only a message without one needs the search by virtual key.
  unsigned keycode = 0;
  if (((data >> 16) & 0x1FF) == 0)
    keycode = desktop().keyboard().keycodeOfVirtualKey(static_cast<uint8_t>(wParam));
  desktop().injector().postKey(keycode, data);
  return true;
}

void X11AppWindows::setCapture(HWND window) { capture_ = window; }

pid_t X11AppWindows::focusProcess() {
  if (resolvedFocus_ == processWindow_) return process_;
  processWindow_ = resolvedFocus_;
  process_ = 0;
  Display* input = desktop().input();
  const Atom wmPid = XInternAtom(input, "_NET_WM_PID", False);
  const Window windows[2] = {topLevelOf(resolvedFocus_), resolvedFocus_};
  for (Window window : windows) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    ErrorTrap trap(input);
    if (window && XGetWindowProperty(input, window, wmPid, 0, 1, False, XA_CARDINAL, &type,
                                     &format, &items, &after, &data) == Success &&
        data && format == 32 && items == 1)
      process_ = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data));
    if (data) XFree(data);
    if (process_) break;
  }
  return process_;
}

bool X11AppWindows::typingIsPrivate() {
  if (!desktop().isOpen()) return false;
  if (desktop().keyUnderForeignGrab()) return true;
  freedesktop::AccessibilityBus& bus = desktop().accessibility();
  return bus.knowsFocus() && bus.passwordFocused(focusProcess());
}

}  // namespace platform::x11
