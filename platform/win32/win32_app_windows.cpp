// Other applications' windows on Windows: the focus and the caret of the foreground
// thread (GetGUIThreadInfo, which needs no attaching to that thread), titles and class
// names in UTF-8, keys posted as real input with SendInput.
#include "platform/backend_services.h"
#include "platform/win32/desktop.h"
#include "platform/win32/hook_thread.h"
#include "platform/win32/key_typing.h"
#include "platform/win32/own_windows.h"
#include "platform/win32/win32_backend.h"
#include "platform/win32/win32_backend_state.h"
#include "platform/win32/window_font.h"
#include "platform/win32/native.h"

#include "os/win32/wide_text.h"

#include <cwchar>
#include <cwctype>

namespace platform::win32 {

namespace {

::HWND nativeOf(HWND window) {
  if (isOwnWindow(window)) return static_cast<::HWND>(nativeOfOwn(window));
  return static_cast<::HWND>(desktop().nativeOf(window));
}

bool threadInfo(GUITHREADINFO* info) {
  ::HWND foreground = GetForegroundWindow();
  if (!foreground) return false;
  info->cbSize = sizeof *info;
  return GetGUIThreadInfo(GetWindowThreadProcessId(foreground, nullptr), info) != 0;
}

// The focus inside our own windows: the control or window that has it, else the nearest
// window of ours above it that the core knows.
HWND ownFocus(::HWND native) {
  for (::HWND w = native; w; w = GetParent(w))
    if (HWND handle = ownHandleOf(w)) return handle;
  return mainWindow();
}

::HWND topLevelOf(::HWND window) { return window ? GetAncestor(window, GA_ROOT) : nullptr; }

}  // namespace

HWND Win32AppWindows::focus() {
  GUITHREADINFO info;
  if (!threadInfo(&info)) return 0;
  ::HWND native = info.hwndFocus ? info.hwndFocus : info.hwndActive;
  if (!native) native = GetForegroundWindow();
  if (isOwnNative(native)) return ownFocus(native);
  return desktop().handleOf(native);
}

HWND Win32AppWindows::setFocus(HWND window) {
  HWND previous = focus();
  ::HWND native = nativeOf(window);
  if (!native) return previous;
  if (isOwnWindow(window)) {
    SetFocus(native);
  } else {
    SetForegroundWindow(topLevelOf(native));
  }
  return previous;
}

bool Win32AppWindows::exists(HWND window) {
  ::HWND native = static_cast<::HWND>(desktop().nativeOf(window));
  return native && IsWindow(native);
}

HWND Win32AppWindows::parent(HWND window) {
  ::HWND native = static_cast<::HWND>(desktop().nativeOf(window));
  if (!native) return 0;
  ::HWND up = GetAncestor(native, GA_PARENT);
  if (!up || up == GetDesktopWindow()) return 0;
  return desktop().handleOf(up);
}

int Win32AppWindows::title(HWND window, char* buffer, int size) {
  if (size < 1) return 0;
  buffer[0] = 0;
  ::HWND native = static_cast<::HWND>(desktop().nativeOf(window));
  if (!native) return 0;
  wchar_t wide[512];
  int n = GetWindowTextW(native, wide, 512);
  if (n <= 0) return 0;
  return os::win32::copyUtf8(os::win32::utf8Of(wide, n), buffer, size);
}

int Win32AppWindows::className(HWND window, char* buffer, int size) {
  if (size < 1) return 0;
  buffer[0] = 0;
  ::HWND native = static_cast<::HWND>(desktop().nativeOf(window));
  if (!native) return 0;
  wchar_t wide[256];
  int n = GetClassNameW(native, wide, 256);
  if (n <= 0) return 0;
  return os::win32::copyUtf8(os::win32::utf8Of(wide, n), buffer, size);
}

// A password edit has the focus. Read from the window's own record (style and class), which
// never waits for the application.
bool Win32AppWindows::typingIsPrivate() {
  // An application running as administrator gets no keys of ours: nothing is offered there.
  if (win32Backend().hookThread->foregroundIsElevated()) return true;
  GUITHREADINFO info;
  if (!threadInfo(&info) || !info.hwndFocus || isOwnNative(info.hwndFocus)) return false;
  if (!(GetWindowLongW(info.hwndFocus, GWL_STYLE) & ES_PASSWORD)) return false;
  wchar_t name[64];
  int n = GetClassNameW(info.hwndFocus, name, 64);
  if (n <= 0) return false;
  // Edit, and the controls made after it (RichEdit20W, RICHEDIT50W, ...), keep the flag.
  for (wchar_t* c = name; *c; ++c) *c = static_cast<wchar_t>(towlower(*c));
  return wcsstr(name, L"edit") != nullptr;
}

// The real caret, in the client coordinates of the focus window, as that window counts them
// (an application that does not know of DPI counts in pixels that Windows scales).
bool Win32AppWindows::caretPos(POINT* point) {
  GUITHREADINFO info;
  if (!point || !threadInfo(&info) || !info.hwndCaret) return false;
  ::POINT p = {info.rcCaret.left, info.rcCaret.top};
  ::HWND focus = info.hwndFocus ? info.hwndFocus : info.hwndCaret;
  if (focus != info.hwndCaret)
    inDpiContextOf(info.hwndCaret, [&] { MapWindowPoints(info.hwndCaret, focus, &p, 1); });
  point->x = p.x;
  point->y = p.y;
  return true;
}

// On the screen in physical pixels, as our windows (aware of each monitor's DPI) are placed:
// the point is taken in the window's own DPI context, then made physical.
bool Win32AppWindows::clientToScreen(HWND window, POINT* point) {
  ::HWND native = nativeOf(window);
  if (!point || !native) return false;
  ::POINT p = {point->x, point->y};
  bool mapped = false;
  if (isOwnWindow(window)) {
    mapped = ClientToScreen(native, &p) != 0;
  } else {
    inDpiContextOf(native, [&] { mapped = ClientToScreen(native, &p) != 0; });
    if (mapped) p = physicalPoint(native, p);
  }
  if (!mapped) return false;
  point->x = p.x;
  point->y = p.y;
  return true;
}

bool Win32AppWindows::post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
  const bool up = message == WM_KEYUP || message == WM_SYSKEYUP;
  if (!down && !up) return false;
  // A key-down goes only to the application it is meant for; a key-up always goes, so that
  // no key we pressed is left down when the focus moves between the two.
  if (down) {
    ::HWND target = static_cast<::HWND>(desktop().nativeOf(window));
    GUITHREADINFO info;
    if (!target || !threadInfo(&info)) return false;
    ::HWND focused = info.hwndFocus ? info.hwndFocus : GetForegroundWindow();
    if (focused != target && topLevelOf(focused) != topLevelOf(target)) return false;
  }
  const uint32_t data = static_cast<uint32_t>(lParam);
  unsigned scan = (data >> 16) & 0xFF;
  const unsigned vk = static_cast<unsigned>(wParam & 0xFF);
  if (scan == 0 && vk != kCharacterKey)
    scan = MapVirtualKeyExW(vk, MAPVK_VK_TO_VSC, static_cast<HKL>(desktop().foregroundLayout()));
  desktop().typeKey(vk, scan | ((data >> 16) & kWithAltGr), (data >> 24) & 1, up);
  return true;
}

void Win32AppWindows::setCapture(HWND window) { win32Backend().capture = window; }

}  // namespace platform::win32
