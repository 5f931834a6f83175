// Waiting on Windows: MsgWaitForMultipleObjectsEx sleeps until a message, a key the hook's
// thread queued or a request to end comes; the pump runs our windows' messages; the queued
// key events then go to the hook chain, one key per wait.
#include "platform/backend_services.h"
#include "platform/win32/desktop.h"
#include "platform/win32/win32_backend.h"
#include "platform/win32/win32_backend_state.h"
#include "platform/win32/native.h"

namespace platform::win32 {

namespace {

// Dialogs get Tab, Enter and Escape as dialogs do.
void pumpMessages() {
  ::MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    ::HWND top = message.hwnd ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
    if (top && GetPropW(top, L"QuillmateDialog") && IsDialogMessageW(top, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

bool takeQuitRequest() {
  const QuitWatch& watch = *win32Backend().quitWatch;
  if (!watch.signal || WaitForSingleObject(watch.signal, 0) != WAIT_OBJECT_0) return false;
  if (watch.onQuitRequest) watch.onQuitRequest(watch.cause.load());
  return true;
}

}  // namespace

void* quitEvent() {
  QuitWatch& watch = *win32Backend().quitWatch;
  if (!watch.signal) watch.signal = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  return watch.signal;
}
void requestQuit(const char* cause) {
  win32Backend().quitWatch->cause = cause;
  SetEvent(static_cast<HANDLE>(quitEvent()));
}
void setQuitHandler(void (*onQuitRequest)(const char* cause)) {
  quitEvent();
  win32Backend().quitWatch->onQuitRequest = onQuitRequest;
}

void Win32EventSource::wait() {
  Desktop& d = desktop();
  // The program has done what a choice asked of it: the keys held since go on after what
  // it typed.
  if (openPopupMenu() == nullptr) d.releaseHeld();
  d.flushTyped();
  pumpMessages();
  bool delivered = d.deliverQueued();
  d.flushTyped();   // keys the hook chain let go
  showDesktopNotices();
  if (delivered || takeQuitRequest()) return;
  HANDLE handles[] = {static_cast<HANDLE>(quitEvent()), static_cast<HANDLE>(d.keysEvent())};
  MsgWaitForMultipleObjectsEx(2, handles, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  pumpMessages();
  if (takeQuitRequest()) return;
  d.deliverQueued();
  d.flushTyped();
  showDesktopNotices();
}

// Other applications run by themselves; our thread only answers what was sent to it (the
// low-level hook among it), so no key waits on us. Nothing is delivered to the program.
void Win32EventSource::yield() {
  ::MSG message;
  PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
}

bool Win32EventSource::observesKeys() { return desktop().hooked(); }

}  // namespace platform::win32
