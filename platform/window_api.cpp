// The program's own windows: classes, creation and destruction, window longs, titles,
// relations and coordinates. Other applications' windows are passed on to the backend.
#include <cstring>

#include "platform/core_state.h"
#include "platform/menu_api.h"
#include "platform/platform_state.h"
#include "platform/system_api.h"
#include "platform/window_api.h"

namespace platform {
namespace core {

WindowRecord* findWindow(HWND window) { return state().windows.find(windowId(window)); }

WindowRecord* allocateWindow(WindowKind kind) {
  uintptr_t id = 0;
  uint32_t serial = 0;
  WindowRecord* r = state().windows.allocate(&id, &serial);
  if (!r) return nullptr;
  r->kind = kind;
  r->order = serial;
  r->handle = windowFromId(id);
  return r;
}

void releaseWindow(WindowRecord* record) { *record = WindowRecord{}; }

void notifyChanged(HWND window) {
  WindowRecord* r = findWindow(window);
  if (!r) return;
  if (r->kind == WindowKind::Normal && r->parent == 0) {
    linkedBackend().presentation.windowChanged(window);
  } else if (r->kind == WindowKind::Dialog) {
    linkedBackend().presentation.dialogChanged(window, 0);
  } else if (r->kind == WindowKind::Control) {
    linkedBackend().presentation.dialogChanged(r->parent, window);
  }
}

bool setWindowTextInternal(HWND window, const char* text, bool notify) {
  WindowRecord* r = findWindow(window);
  if (!r) return false;
  std::string next = text ? text : "";
  bool changed = next != r->text;
  r->text = std::move(next);
  if (changed) notifyChanged(window);
  if (changed && notify && r->kind == WindowKind::Control &&
      r->controlClass == ControlClass::Edit) {
    notifyParent(window, EN_CHANGE);
  }
  return true;
}

static const ClassRecord* findClass(const char* name) {
  if (!name) return nullptr;
  for (const auto& c : state().classes) {
    if (c.used && lstrcmpi(c.name.c_str(), name) == 0) return &c;
  }
  return nullptr;
}

}  // namespace core

using namespace core;

WORD RegisterClass(const WNDCLASS* wc) {
  FaultSwitches& f = faultSwitches();
  if (f.registerClass) {
    f.registerClass = false;
    return 0;
  }
  if (!wc || !wc->lpszClassName || !wc->lpfnWndProc || findClass(wc->lpszClassName)) return 0;
  CoreState& s = state();
  for (int i = 0; i < kMaxClasses; ++i) {
    ClassRecord& c = s.classes[i];
    if (c.used) continue;
    c.used = true;
    c.name = wc->lpszClassName;
    c.wc = *wc;
    c.wc.lpszClassName = c.name.c_str();
    return static_cast<WORD>(0xC000 + i);
  }
  return 0;
}

HWND CreateWindow(const char* className, const char* caption, DWORD style, int x, int y,
                  int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                  void* param) {
  FaultSwitches& f = faultSwitches();
  if (f.createWindow) {
    f.createWindow = false;
    return 0;
  }
  const ClassRecord* c = findClass(className);
  if (!c) return 0;
  WindowRecord* r = allocateWindow(WindowKind::Normal);
  if (!r) return 0;
  HWND h = r->handle;
  if (x == CW_USEDEFAULT) x = 0;
  if (y == CW_USEDEFAULT) y = 0;
  if (width == CW_USEDEFAULT) width = linkedBackend().presentation.screenSize().cx / 2;
  if (height == CW_USEDEFAULT) height = linkedBackend().presentation.screenSize().cy / 2;
  r->proc = c->wc.lpfnWndProc;
  r->parent = parent;
  r->style = style;
  r->x = x;
  r->y = y;
  r->cx = width;
  r->cy = height;
  r->clientCx = width;
  r->clientCy = height;
  r->text = caption ? caption : "";
  r->className = c->name;
  r->menu = menu;
  r->needsPaint = true;
  state().paintMayBeDue = true;
  r->longCount = c->wc.cbWndExtra <= 0 ? 0 : (c->wc.cbWndExtra + 3) / 4;
  if (r->longCount > kMaxWindowLongs) r->longCount = kMaxWindowLongs;
  WNDPROC proc = r->proc;
  bool topLevel = parent == 0;
  if (topLevel) linkedBackend().presentation.windowCreated(h);

  CREATESTRUCT cs = {param, instance, menu, parent, height, width, y, x,
                     static_cast<LONG>(style), caption, className};
  // Messages before WM_CREATE, WM_CREATE itself, and the size and position after it, all
  // during this call, as windows are made on the desktop this layer is shaped after.
  if (proc(h, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)) == 0 ||
      proc(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(h);
    return 0;
  }
  if (!findWindow(h)) return 0;
  proc(h, WM_SIZE, 0, static_cast<LPARAM>(MAKELONG(static_cast<WORD>(width), static_cast<WORD>(height))));
  proc(h, WM_MOVE, 0, static_cast<LPARAM>(MAKELONG(static_cast<WORD>(x), static_cast<WORD>(y))));
  if (!findWindow(h)) return 0;
  if (style & WS_VISIBLE) ShowWindow(h, SW_SHOW);
  return h;
}

BOOL DestroyWindow(HWND window) {
  WindowRecord* r = findWindow(window);
  if (!r) return FALSE;
  if (r->kind == WindowKind::Dialog) {
    destroyDialog(window);
    return TRUE;
  }
  SendMessage(window, WM_DESTROY, 0, 0);
  // Children (windows whose parent this is) go after their parent got its WM_DESTROY.
  for (auto& w : state().windows) {
    if (w.used && w.parent == window && w.kind == WindowKind::Normal) DestroyWindow(w.handle);
  }
  r = findWindow(window);
  if (!r) return TRUE;
  SendMessage(window, WM_NCDESTROY, 0, 0);
  r = findWindow(window);
  if (!r) return TRUE;
  bool topLevel = r->kind == WindowKind::Normal && r->parent == 0;
  HMENU menu = r->menu;
  dropMessagesFor(window);
  if (linkedBackend().apps.focus() == window) linkedBackend().apps.setFocus(0);
  if (state().capture == window) ReleaseCapture();
  releaseWindow(r);
  if (menu) DestroyMenu(menu);
  if (topLevel) linkedBackend().presentation.windowDestroyed(window);
  return TRUE;
}

BOOL IsWindow(HWND window) {
  if (window == 0) return FALSE;
  if (isOwnWindow(window)) return findWindow(window) != nullptr;
  return linkedBackend().apps.exists(window) ? TRUE : FALSE;
}

BOOL ShowWindow(HWND window, int showCommand) {
  WindowRecord* r = findWindow(window);
  if (!r) return FALSE;
  bool was = r->visible;
  r->visible = showCommand != SW_HIDE;
  if (r->visible) r->style |= WS_VISIBLE; else r->style &= ~WS_VISIBLE;
  if (r->visible != was) {
    if (r->visible) {
      r->needsPaint = true;
      state().paintMayBeDue = true;
    }
    notifyChanged(window);
  }
  return was ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND window) {
  WindowRecord* r = findWindow(window);
  if (!r) return FALSE;
  if (r->needsPaint && r->visible) SendMessage(window, WM_PAINT, 0, 0);
  return TRUE;
}

BOOL EnableWindow(HWND window, BOOL enable) {
  WindowRecord* r = findWindow(window);
  if (!r) return FALSE;
  bool wasDisabled = !r->enabled;
  r->enabled = enable != FALSE;
  if (r->enabled) r->style &= ~WS_DISABLED; else r->style |= WS_DISABLED;
  if (wasDisabled == r->enabled) notifyChanged(window);
  return wasDisabled ? TRUE : FALSE;
}

LONG_PTR GetWindowLong(HWND window, int index) {
  WindowRecord* r = findWindow(window);
  if (!r || index < 0 || index % 4 != 0 || index / 4 >= r->longCount) return 0;
  return r->longs[index / 4];
}

LONG_PTR SetWindowLong(HWND window, int index, LONG_PTR value) {
  WindowRecord* r = findWindow(window);
  if (!r || index < 0 || index % 4 != 0 || index / 4 >= r->longCount) return 0;
  LONG_PTR old = r->longs[index / 4];
  r->longs[index / 4] = value;
  return old;
}

BOOL SetWindowText(HWND window, const char* text) {
  return setWindowTextInternal(window, text, true) ? TRUE : FALSE;
}

int GetWindowText(HWND window, char* buffer, int size) {
  if (!buffer || size < 1) return 0;
  if (!isOwnWindow(window)) {
    if (window == 0) {
      buffer[0] = 0;
      return 0;
    }
    return linkedBackend().apps.title(window, buffer, size);
  }
  WindowRecord* r = findWindow(window);
  if (!r) {
    buffer[0] = 0;
    return 0;
  }
  int n = static_cast<int>(r->text.size());
  if (n > size - 1) n = size - 1;
  std::memcpy(buffer, r->text.data(), static_cast<size_t>(n));
  buffer[n] = 0;
  return n;
}

int GetClassName(HWND window, char* buffer, int size) {
  if (!buffer || size < 1) return 0;
  buffer[0] = 0;
  if (window == 0) return 0;
  if (!isOwnWindow(window)) return linkedBackend().apps.className(window, buffer, size);
  WindowRecord* r = findWindow(window);
  if (!r) return 0;
  int n = static_cast<int>(r->className.size());
  if (n > size - 1) n = size - 1;
  std::memcpy(buffer, r->className.data(), static_cast<size_t>(n));
  buffer[n] = 0;
  return n;
}

int GetWindowTextLength(HWND window) {
  if (!isOwnWindow(window)) {
    char buffer[256];
    return window ? linkedBackend().apps.title(window, buffer, sizeof buffer) : 0;
  }
  WindowRecord* r = findWindow(window);
  return r ? static_cast<int>(r->text.size()) : 0;
}

HWND GetParent(HWND window) {
  if (window == 0) return 0;
  if (!isOwnWindow(window)) return linkedBackend().apps.parent(window);
  WindowRecord* r = findWindow(window);
  return r ? r->parent : 0;
}

HWND GetFocus() { return linkedBackend().apps.focus(); }

HWND SetFocus(HWND window) {
  if (window && !IsWindow(window)) return 0;
  HWND previous = linkedBackend().apps.focus();
  if (previous == window) return previous;
  linkedBackend().apps.setFocus(window);
  if (WindowRecord* r = findWindow(window)) {
    if (r->kind == WindowKind::Control) linkedBackend().presentation.dialogChanged(r->parent, 0);
  }
  return previous;
}

BOOL GetClientRect(HWND window, RECT* rect) {
  WindowRecord* r = findWindow(window);
  if (!r || !rect) return FALSE;
  *rect = RECT{0, 0, r->clientCx, r->clientCy};
  return TRUE;
}

BOOL ClientToScreen(HWND window, POINT* point) {
  if (!point) return FALSE;
  if (!isOwnWindow(window)) {
    return linkedBackend().apps.clientToScreen(window, point) ? TRUE : FALSE;
  }
  for (WindowRecord* r = findWindow(window); r; r = findWindow(r->parent)) {
    point->x += r->x;
    point->y += r->y;
    if (r->kind != WindowKind::Control) break;   // a dialog's position is on the screen
  }
  return TRUE;
}

BOOL GetCaretPos(POINT* point) {
  if (!point) return FALSE;
  return linkedBackend().apps.caretPos(point) ? TRUE : FALSE;
}

HWND SetCapture(HWND window) {
  HWND previous = state().capture;
  state().capture = window;
  linkedBackend().apps.setCapture(window);
  return previous;
}

BOOL ReleaseCapture() {
  state().capture = 0;
  linkedBackend().apps.setCapture(0);
  return TRUE;
}

void windowResized(HWND window, int clientWidth, int clientHeight) {
  if (WindowRecord* r = findWindow(window)) {
    r->clientCx = clientWidth;
    r->clientCy = clientHeight;
    r->needsPaint = true;
    state().paintMayBeDue = true;
    SendMessage(window, WM_SIZE, 0,
                static_cast<LPARAM>(MAKELONG(static_cast<WORD>(clientWidth), static_cast<WORD>(clientHeight))));
  }
}

void windowMoved(HWND window, int x, int y) {
  if (WindowRecord* r = findWindow(window)) {
    r->x = x;
    r->y = y;
  }
}

}  // namespace platform
