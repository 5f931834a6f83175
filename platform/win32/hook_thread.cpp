#include "platform/win32/hook_thread.h"

#include "platform/win32/desktop.h"
#include "platform/win32/win32_backend_state.h"
#include "platform/win32/native.h"

#include <wtsapi32.h>

#include <cstdio>

namespace platform::win32 {

namespace {

// The procedures below run on the hook's thread; what they keep is the HookThread's, in the
// backend's record, which the ones Windows calls reach through win32Backend().
const wchar_t* const kSessionWatchClass = L"QuillmateSessionWatch";

constexpr UINT kWatchdogMs = 1000;
// The parent of a window that only gets messages (HWND_MESSAGE).
const ::HWND kMessageOnly = reinterpret_cast<::HWND>(static_cast<intptr_t>(-3));

constexpr UINT kDropHook = WM_APP + 1;   // a test's: the hook goes as Windows takes it out

LRESULT CALLBACK lowLevelKeyboard(int code, WPARAM message, LPARAM data) {
  if (code == HC_ACTION) {
    Win32Backend& bd = win32Backend();
    ++bd.hookThread->keysSinceLook;
    if (bd.hookThread->answerLate.exchange(false)) Sleep(2000);
    const auto* key = reinterpret_cast<const KBDLLHOOKSTRUCT*>(data);
    if (bd.desktop->onLowLevelKey(key->vkCode, key->scanCode, key->flags, key->dwExtraInfo))
      return 1;
  }
  return CallNextHookEx(nullptr, code, message, data);
}

bool installHook(HookThread& t) {
  t.hook = SetWindowsHookExW(WH_KEYBOARD_LL, lowLevelKeyboard, GetModuleHandleW(nullptr), 0);
  return t.hook != nullptr;
}

// The mandatory integrity level of a process (its RID: 0x2000 medium, 0x3000 high), 0 when
// it cannot be read.
::DWORD integrityOf(HANDLE process) {
  HANDLE token = nullptr;
  if (!OpenProcessToken(process, TOKEN_QUERY, &token)) return 0;
  ::DWORD size = 0;
  GetTokenInformation(token, TokenIntegrityLevel, nullptr, 0, &size);
  ::DWORD level = 0;
  if (size > 0) {
    auto* label = static_cast<TOKEN_MANDATORY_LABEL*>(LocalAlloc(LPTR, size));
    if (label && GetTokenInformation(token, TokenIntegrityLevel, label, size, &size)) {
      PSID sid = label->Label.Sid;
      level = *GetSidSubAuthority(sid, *GetSidSubAuthorityCount(sid) - 1u);
    }
    LocalFree(label);
  }
  CloseHandle(token);
  return level;
}

// A window whose process runs above our integrity level. A process we may not even look at
// runs above us too.
bool runsAboveUs(::HWND window, ::DWORD integrityOfOurs) {
  ::DWORD processId = 0;
  if (!window || !GetWindowThreadProcessId(window, &processId) || processId == GetCurrentProcessId())
    return false;
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
  if (!process) return GetLastError() == ERROR_ACCESS_DENIED;
  ::DWORD theirs = integrityOf(process);
  CloseHandle(process);
  if (theirs == 0) return true;
  return integrityOfOurs != 0 && theirs > integrityOfOurs;
}

void CALLBACK onWindowEvent(HWINEVENTHOOK, ::DWORD event, ::HWND window, ::LONG, ::LONG, ::DWORD, ::DWORD) {
  Win32Backend& bd = win32Backend();
  if (event == EVENT_SYSTEM_FOREGROUND) {
    const bool elevated = runsAboveUs(window, bd.hookThread->integrityOfOurs);
    bd.hookThread->elevatedForeground = elevated;
    if (elevated)
      bd.desktop->addNotice("Quillmate cannot assist an application running as administrator");
  }
  // The foreground changed, or the input desktop came back from the secure desktop: the
  // keys let go or toggled where the hook could not see are read afresh.
  bd.desktop->queueSnapshot();
}

LRESULT CALLBACK sessionWatchProc(::HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INPUT) {
    // The keyboard's raw input reaches us whatever the hooks do: the watchdog's measure.
    ++win32Backend().hookThread->rawKeysSinceLook;
    return DefWindowProcW(window, message, wParam, lParam);
  }
  if (message == WM_WTSSESSION_CHANGE &&
      (wParam == WTS_SESSION_UNLOCK || wParam == WTS_CONSOLE_CONNECT ||
       wParam == WTS_REMOTE_CONNECT || wParam == WTS_SESSION_LOGON)) {
    win32Backend().desktop->queueSnapshot();
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// The secure desktop (a UAC prompt, Control+Alt+Delete, the lock screen) has the input:
// nothing there reaches any hook of ours.
bool inputDesktopIsOurs() {
  HDESK__* input = OpenInputDesktop(0, FALSE, DESKTOP_READOBJECTS);
  if (!input) return false;
  wchar_t name[64] = L"";
  ::DWORD needed = 0;
  GetUserObjectInformationW(input, UOI_NAME, name, sizeof name, &needed);
  CloseDesktop(input);
  return lstrcmpiW(name, L"Default") == 0;
}

// Whether a key was pressed since the last look, as the system's own key state tells
// (which does not depend on any hook). Every key is asked, so that each look starts anew.
bool keyPressedSinceLastLook() {
  bool pressed = false;
  for (int vk = 8; vk < 255; ++vk)
    if (GetAsyncKeyState(vk) & 1) pressed = true;
  return pressed;
}

// Windows removes a hook that answered late, without a word. When the keyboard's raw input
// (which no hook stands between) brought keys since the last look that the hook did not
// see, the hook is gone: it is installed again and the user told once. (The system's last
// input time, GetLastInputInfo, moves with the mouse too, and under Wine not with every
// key.) Without raw input, the system's key state tells of keys pressed, less surely: a key
// pressed and let go between two looks may not show.
void watchdog(HookThread& t) {
  const unsigned seen = t.keysSinceLook, raw = t.rawKeysSinceLook;
  t.keysSinceLook = t.rawKeysSinceLook = 0;
  const bool pressed = keyPressedSinceLastLook();   // read at every look, to start anew
  // Both see every key while the hook is there, but an event or two may fall on either
  // side of a look.
  const bool unseen = t.rawInput ? raw > seen + 3 : seen == 0 && pressed;
  if (!unseen || t.elevatedForeground || !inputDesktopIsOurs()) return;
  if (t.hook) UnhookWindowsHookEx(t.hook);
  if (installHook(t)) {
    std::fprintf(stderr, "quillmate: the keyboard hook was gone; it is installed again\n");
    win32Backend().desktop->hookReinstalled();
  }
}

struct StartRequest {
  HookThread* thread;   // the one in the backend's record
  HANDLE ready;
  bool hooked;
  ::DWORD error;
};

::DWORD WINAPI hookThreadMain(void* parameter) {
  auto* request = static_cast<StartRequest*>(parameter);
  HookThread& t = *request->thread;
  SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_HIGHEST);
  ::MSG message;
  PeekMessageW(&message, nullptr, WM_USER, WM_USER, PM_NOREMOVE);   // the thread's queue
  t.integrityOfOurs = integrityOf(GetCurrentProcess());
  request->hooked = installHook(t);
  request->error = GetLastError();
  SetEvent(request->ready);   // `request` is the starter's: not touched after this

  HWINEVENTHOOK__* foreground = SetWinEventHook(EVENT_SYSTEM_FOREGROUND, EVENT_SYSTEM_FOREGROUND,
                                                nullptr, onWindowEvent, 0, 0,
                                                WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS);
  HWINEVENTHOOK__* desktopSwitch = SetWinEventHook(EVENT_SYSTEM_DESKTOPSWITCH,
                                                   EVENT_SYSTEM_DESKTOPSWITCH, nullptr,
                                                   onWindowEvent, 0, 0, WINEVENT_OUTOFCONTEXT);
  WNDCLASSEXW c = {};
  c.cbSize = sizeof c;
  c.lpfnWndProc = sessionWatchProc;
  c.hInstance = GetModuleHandleW(nullptr);
  c.lpszClassName = kSessionWatchClass;
  RegisterClassExW(&c);
  ::HWND sessionWatch = CreateWindowExW(0, kSessionWatchClass, L"", 0, 0, 0, 0, 0, kMessageOnly,
                                        nullptr, c.hInstance, nullptr);
  if (sessionWatch) {
    WTSRegisterSessionNotification(sessionWatch, NOTIFY_FOR_THIS_SESSION);
    // Keyboards' raw input, also while other windows have the keys (RIDEV_INPUTSINK).
    RAWINPUTDEVICE keyboards = {0x01, 0x06, RIDEV_INPUTSINK, sessionWatch};
    t.rawInput = RegisterRawInputDevices(&keyboards, 1, sizeof keyboards) != 0;
  }
  SetTimer(nullptr, 0, kWatchdogMs, nullptr);

  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (message.message == WM_TIMER && message.hwnd == nullptr) {
      watchdog(t);
      continue;
    }
    if (message.message == kDropHook && message.hwnd == nullptr) {
      if (t.hook) UnhookWindowsHookEx(t.hook);
      t.hook = nullptr;
      continue;
    }
    DispatchMessageW(&message);
  }

  if (sessionWatch) {
    WTSUnRegisterSessionNotification(sessionWatch);
    DestroyWindow(sessionWatch);
  }
  if (foreground) UnhookWinEvent(foreground);
  if (desktopSwitch) UnhookWinEvent(desktopSwitch);
  if (t.hook) UnhookWindowsHookEx(t.hook);
  t.hook = nullptr;
  return 0;
}

}  // namespace

bool HookThread::start(char* why, int whySize) {
  if (thread_) return hooked_;
  StartRequest request{this, CreateEventW(nullptr, TRUE, FALSE, nullptr), false, 0};
  ::DWORD id = 0;
  HANDLE thread = request.ready ? CreateThread(nullptr, 0, hookThreadMain, &request, 0, &id) : nullptr;
  if (!thread) {
    std::snprintf(why, static_cast<size_t>(whySize), "no thread for the keyboard hook (error %lu)",
                  GetLastError());
    if (request.ready) CloseHandle(request.ready);
    return false;
  }
  WaitForSingleObject(request.ready, INFINITE);
  CloseHandle(request.ready);
  thread_ = thread;
  threadId_ = id;
  hooked_ = request.hooked;
  if (!hooked_) {
    std::snprintf(why, static_cast<size_t>(whySize), "no low-level keyboard hook (error %lu)",
                  request.error);
  }
  return hooked_;
}

bool HookThread::stop() {
  if (!thread_) return true;
  PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
  const bool ended = WaitForSingleObject(static_cast<HANDLE>(thread_), 5000) == WAIT_OBJECT_0;
  CloseHandle(static_cast<HANDLE>(thread_));
  thread_ = nullptr;
  threadId_ = 0;
  hooked_ = false;
  return ended;
}

void HookThread::test(bool drop) {
  if (drop) {
    PostThreadMessageW(threadId_, kDropHook, 0, 0);
  } else {
    answerLate = true;
  }
}

}  // namespace platform::win32
