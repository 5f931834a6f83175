// The posted-message queue of the program and the operations that fill, read and dispatch
// it. The queue is a fixed ring: posting never allocates (the keyboard hook posts).
#include <cstring>

#include "platform/core_state.h"
#include "platform/keyboard_api.h"
#include "platform/window_api.h"

namespace platform {
namespace core {

static bool matches(const MSG& m, HWND window, UINT first, UINT last) {
  if (window && m.hwnd != window) return false;
  if ((first || last) && (m.message < first || m.message > last)) return false;
  return true;
}

bool takeMessage(MSG* message, HWND window, UINT first, UINT last, bool remove) {
  CoreState& s = state();
  for (int i = 0; i < s.queueCount; ++i) {
    int at = (s.queueHead + i) % kQueueSize;
    if (!matches(s.queue[at], window, first, last)) continue;
    if (message) *message = s.queue[at];
    if (remove) {
      // Close the gap: move the later messages one place towards the head.
      for (int j = i; j + 1 < s.queueCount; ++j) {
        s.queue[(s.queueHead + j) % kQueueSize] = s.queue[(s.queueHead + j + 1) % kQueueSize];
      }
      --s.queueCount;
    }
    return true;
  }
  return false;
}

static bool paintMessage(MSG* message) {
  CoreState& s = state();
  if (!s.paintMayBeDue) return false;
  for (auto& w : s.windows) {
    if (w.used && w.visible && w.needsPaint && w.kind == WindowKind::Normal) {
      *message = MSG{w.handle, WM_PAINT, 0, 0, 0, {0, 0}};
      return true;
    }
  }
  s.paintMayBeDue = false;
  return false;
}

bool nextMessage(MSG* message) {
  return takeMessage(message, 0, 0, 0, true) || paintMessage(message);
}

void dropMessagesFor(HWND window) {
  CoreState& s = state();
  int kept = 0;
  for (int i = 0; i < s.queueCount; ++i) {
    const MSG& m = s.queue[(s.queueHead + i) % kQueueSize];
    if (m.hwnd == window) continue;
    s.queue[(s.queueHead + kept) % kQueueSize] = m;
    ++kept;
  }
  s.queueCount = kept;
}

bool isKeyMessage(UINT message) {
  return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_CHAR ||
         message == WM_SYSKEYDOWN || message == WM_SYSKEYUP;
}

}  // namespace core

using namespace core;

BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (window && !isOwnWindow(window)) {
    return linkedBackend().apps.post(window, message, wParam, lParam) ? TRUE : FALSE;
  }
  if (window && !findWindow(window)) return FALSE;
  CoreState& s = state();
  if (s.queueCount == kQueueSize) return FALSE;
  s.queue[(s.queueHead + s.queueCount) % kQueueSize] = MSG{window, message, wParam, lParam, 0, {0, 0}};
  ++s.queueCount;
  return TRUE;
}

void PostQuitMessage(int exitCode) {
  state().quitPending = true;
  state().quitCode = exitCode;
}

LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  WindowRecord* r = findWindow(window);
  if (!r) return 0;
  switch (r->kind) {
    case WindowKind::Normal:
      return r->proc(window, message, wParam, lParam);
    case WindowKind::Dialog: {
      DLGPROC proc = r->dialogProc;
      BOOL handled = proc ? proc(window, message, wParam, lParam) : FALSE;
      if (handled || message == WM_INITDIALOG) return handled;
      return defaultDialogProc(window, message, wParam, lParam);
    }
    case WindowKind::Control:
      return controlProc(window, message, wParam, lParam);
  }
  return 0;
}

BOOL GetMessage(MSG* message, HWND window, UINT first, UINT last) {
  MSG local;
  if (!message) message = &local;
  CoreState& s = state();
  for (;;) {
    if (takeMessage(message, window, first, last, true)) return message->message != WM_QUIT;
    if (s.quitPending) {
      s.quitPending = false;
      *message = MSG{0, WM_QUIT, static_cast<WPARAM>(s.quitCode), 0, 0, {0, 0}};
      return FALSE;
    }
    if (window == 0 && paintMessage(message)) return TRUE;
    linkedBackend().events.wait();
  }
}

BOOL PeekMessage(MSG* message, HWND window, UINT first, UINT last, UINT flags) {
  linkedBackend().events.yield();
  MSG local;
  if (!message) message = &local;
  bool remove = (flags & PM_REMOVE) != 0;
  if (takeMessage(message, window, first, last, remove)) return TRUE;
  CoreState& s = state();
  if (s.quitPending) {
    if (remove) s.quitPending = false;
    *message = MSG{0, WM_QUIT, static_cast<WPARAM>(s.quitCode), 0, 0, {0, 0}};
    return TRUE;
  }
  return FALSE;
}

BOOL TranslateMessage(const MSG* message) {
  if (!message || (message->message != WM_KEYDOWN && message->message != WM_SYSKEYDOWN)) return FALSE;
  if (!findWindow(message->hwnd)) return FALSE;
  BYTE keys[256];
  GetKeyboardState(keys);
  WORD chars = 0;
  int n = ToAscii(static_cast<UINT>(message->wParam), HIWORD(static_cast<uintptr_t>(message->lParam)),
                  keys, &chars, 0);
  if (n != 1) return FALSE;
  if (message->message == WM_KEYDOWN) PostMessage(message->hwnd, WM_CHAR, chars & 0xFF, message->lParam);
  return TRUE;
}

LRESULT DispatchMessage(const MSG* message) {
  if (!message || message->hwnd == 0) return 0;
  return SendMessage(message->hwnd, message->message, message->wParam, message->lParam);
}

LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  WindowRecord* r = findWindow(window);
  switch (message) {
    case WM_NCCREATE:
    case WM_QUERYENDSESSION:
      return TRUE;
    case WM_CLOSE:
      if (r) DestroyWindow(window);
      return 0;
    case WM_SYSCOMMAND:
      if (r && (wParam & 0xFFF0) == SC_CLOSE) SendMessage(window, WM_CLOSE, 0, 0);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      if (r) {
        BeginPaint(window, &ps);
        EndPaint(window, &ps);
      }
      return 0;
    }
    case WM_SETTEXT:
      return r ? setWindowTextInternal(window, reinterpret_cast<const char*>(lParam), true) : 0;
    case WM_GETTEXT:
      return GetWindowText(window, reinterpret_cast<char*>(lParam), static_cast<int>(wParam));
    case WM_GETTEXTLENGTH:
      return r ? static_cast<LRESULT>(r->text.size()) : 0;
    default:
      return 0;
  }
}

}  // namespace platform
