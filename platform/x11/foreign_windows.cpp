#include "platform/x11/foreign_windows.h"

#include "platform/x11/x_error_trap.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <cstring>

namespace platform::x11 {

namespace {

// Copies UTF-8 text as 8-bit Latin-1: code points above 0xFF and broken sequences give '?'.
int utf8ToLatin1(const unsigned char* in, unsigned long length, char* out, int limit) {
  int used = 0;
  unsigned long i = 0;
  while (i < length && used < limit - 1) {
    unsigned char b = in[i];
    unsigned long codePoint = '?';
    int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0) {
      ++i;
    } else {
      codePoint = extra == 0 ? b : b & (0x3F >> extra);
      ++i;
      for (int k = 0; k < extra; ++k, ++i) {
        if (i >= length || (in[i] & 0xC0) != 0x80) {
          codePoint = '?';
          break;
        }
        codePoint = (codePoint << 6) | (in[i] & 0x3F);
      }
    }
    if (codePoint == 0) break;
    out[used++] = static_cast<char>(codePoint <= 0xFF ? codePoint : '?');
  }
  out[used] = 0;
  return used;
}

}  // namespace

ForeignWindows::ForeignWindows(Display* display)
    : display_(display),
      root_(DefaultRootWindow(display)),
      wmState_(XInternAtom(display, "WM_STATE", False)),
      netWmName_(XInternAtom(display, "_NET_WM_NAME", False)),
      utf8String_(XInternAtom(display, "UTF8_STRING", False)) {}

bool ForeignWindows::hasWmState(Window window) {
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  ErrorTrap trap(display_);
  int status = XGetWindowProperty(display_, window, wmState_, 0, 0, False, AnyPropertyType, &type,
                                  &format, &items, &after, &data);
  if (data) XFree(data);
  return status == Success && !trap.failed() && type != None;
}

Window ForeignWindows::clientBelow(Window frame, int depth) {
  if (hasWmState(frame)) return frame;
  if (depth > 4) return 0;
  Window rootReturn = 0, parentReturn = 0, *children = nullptr;
  unsigned count = 0;
  ErrorTrap trap(display_);
  if (!XQueryTree(display_, frame, &rootReturn, &parentReturn, &children, &count)) return 0;
  Window found = 0;
  for (unsigned i = count; i-- > 0 && !found;) found = clientBelow(children[i], depth + 1);
  if (children) XFree(children);
  return found;
}

Window ForeignWindows::clientUnderPointer() {
  Window rootReturn = 0, child = 0;
  int rootX, rootY, x, y;
  unsigned mask;
  ErrorTrap trap(display_);
  if (!XQueryPointer(display_, root_, &rootReturn, &child, &rootX, &rootY, &x, &y, &mask)) return 0;
  if (!child) return 0;
  // Without a window manager the top-level child is the client window itself; with one, the
  // client is inside the frame.
  Window client = clientBelow(child, 0);
  return client ? client : child;
}

Window ForeignWindows::focus() {
  Window window = 0;
  int revert = 0;
  XGetInputFocus(display_, &window, &revert);
  if (window == PointerRoot) return clientUnderPointer();
  if (window == None || window == root_) return 0;
  // A window manager may give the focus to its frame (or a child of the frame that is not
  // the client); the application's own window is inside.
  Window rootReturn = 0, parentReturn = 0, *children = nullptr;
  unsigned count = 0;
  ErrorTrap trap(display_);
  if (!XQueryTree(display_, window, &rootReturn, &parentReturn, &children, &count)) return 0;
  if (children) XFree(children);
  if (parentReturn == root_ && !hasWmState(window)) {
    Window client = clientBelow(window, 0);
    if (client) return client;
  }
  return window;
}

Window ForeignWindows::parent(Window window) {
  if (!window || window == root_) return 0;
  if (hasWmState(window)) return 0;
  Window rootReturn = 0, parentReturn = 0, *children = nullptr;
  unsigned count = 0;
  ErrorTrap trap(display_);
  if (!XQueryTree(display_, window, &rootReturn, &parentReturn, &children, &count)) return 0;
  if (children) XFree(children);
  if (trap.failed() || parentReturn == root_) return 0;
  return parentReturn;
}

int ForeignWindows::title(Window window, char* out, int limit) {
  if (limit <= 0) return 0;
  out[0] = 0;
  if (!window) return 0;
  ErrorTrap trap(display_);
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display_, window, netWmName_, 0, 1024, False, utf8String_, &type, &format,
                         &items, &after, &data) == Success &&
      data && type == utf8String_ && format == 8) {
    int length = utf8ToLatin1(data, items, out, limit);
    XFree(data);
    return length;
  }
  if (data) XFree(data);
  XTextProperty name = {};
  if (!XGetWMName(display_, window, &name) || !name.value) return 0;
  int length = 0;
  if (name.encoding == XA_STRING || name.format != 8) {
    while (length < limit - 1 && length < int(name.nitems) && name.value[length]) {
      out[length] = static_cast<char>(name.value[length]);
      ++length;
    }
    out[length] = 0;
  } else {
    char** list = nullptr;
    int count = 0;
    if (Xutf8TextPropertyToTextList(display_, &name, &list, &count) >= Success && count > 0 && list) {
      length = utf8ToLatin1(reinterpret_cast<unsigned char*>(list[0]), std::strlen(list[0]), out,
                            limit);
    }
    if (list) XFreeStringList(list);
  }
  XFree(name.value);
  return length;
}

int ForeignWindows::className(Window window, char* out, int limit) {
  if (limit <= 0) return 0;
  out[0] = 0;
  if (!window) return 0;
  ErrorTrap trap(display_);
  XClassHint hint = {};
  if (!XGetClassHint(display_, window, &hint)) return 0;
  int length = 0;
  // WM_CLASS is Latin-1 text, as our titles are.
  if (hint.res_class && !trap.failed()) {
    while (length < limit - 1 && hint.res_class[length]) {
      out[length] = hint.res_class[length];
      ++length;
    }
  }
  out[length] = 0;
  if (hint.res_name) XFree(hint.res_name);
  if (hint.res_class) XFree(hint.res_class);
  return length;
}

bool ForeignWindows::toScreen(Window window, int& x, int& y) {
  if (!window) return false;
  Window child = 0;
  int screenX = 0, screenY = 0;
  ErrorTrap trap(display_);
  if (!XTranslateCoordinates(display_, window, root_, x, y, &screenX, &screenY, &child))
    return false;
  x = screenX;
  y = screenY;
  return true;
}

bool ForeignWindows::placeOf(Window focused, Window topLevel, Place& place) {
  if (!focused || !topLevel) return false;
  Window root = 0;
  int x = 0, y = 0;
  unsigned width = 0, height = 0, border = 0, depth = 0;
  ErrorTrap trap(display_);
  if (!XGetGeometry(display_, topLevel, &root, &x, &y, &width, &height, &border, &depth))
    return false;
  Place found;
  found.width = static_cast<int>(width);
  found.height = static_cast<int>(height);
  if (!toScreen(topLevel, found.left, found.top)) return false;
  if (focused != topLevel && !toScreen(focused, found.focusLeft, found.focusTop)) return false;
  if (focused == topLevel) found.focusLeft = found.left, found.focusTop = found.top;
  if (trap.failed()) return false;
  place = found;
  return true;
}

bool ForeignWindows::exists(Window window) {
  if (!window) return false;
  XWindowAttributes attributes;
  ErrorTrap trap(display_);
  return XGetWindowAttributes(display_, window, &attributes) && !trap.failed();
}

}  // namespace platform::x11
