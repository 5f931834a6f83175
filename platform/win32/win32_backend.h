// File: platform/win32/win32_backend.h
// The Windows backend of the seam (platform/backend.h): what it provides and cannot.
//
//   [X] Keys of every application: a low-level keyboard hook on a thread of its own
//       (hook_thread.h), which answers at once and is put back should Windows remove it;
//       its events are handed to the hook chain while the program waits, one key at a
//       time. The keys of the program's table are swallowed, and every key while the
//       program has not decided one before it (see desktop.h); the rest go on at once.
//   [X] Typing with SendInput in the foreground thread's layout, Shift and Control as real
//       key presses, Caps Lock read from the state the hook follows, never toggled; AltGr
//       characters with Control and Alt, characters without a key as Unicode input
//       (key_typing.h). What SendInput refuses is said.
//   [X] An application running as administrator (above our integrity level) is left alone
//       and the user told; the keyboard is read afresh after the foreground or the input
//       desktop changes (the secure desktop, the lock screen).
//   [X] Other applications' windows: the focus from GetGUIThreadInfo, titles and window
//       classes in UTF-8, the real caret; a password edit (ES_PASSWORD) has the focus:
//       typing is private.
//   [X] A change of the foreground thread's keyboard layout, seen at the first key typed
//       under the new one (compared per key on the hook's thread): the word in progress is
//       no word, the popup closes, and that key chooses nothing from it. Under Wine the
//       layout never changes.
//   [X] Text and paths are UTF-8 inside, UTF-16 at every Windows call (os/win32/wide_text.h).
//   [ ] UI Automation's IsPassword is not asked: a password field that is no Edit control
//       with ES_PASSWORD is not recognised.
//   [X] Our own windows as native windows mirroring the core's model: the main window with
//       its menu bar and status text, the popup (topmost, never activated), dialogs from
//       their templates in dialog units, message boxes that never take the focus until
//       clicked; all in the system's message font at the DPI of their monitor
//       (window_font.h); the program is aware of each monitor's DPI (its manifest).
//   [ ] Under Wine only Wine's own windows can be assisted: an X11 program never reaches
//       the low-level hook.
#pragma once

#include "platform/backend.h"

#include <atomic>
#include <string>

namespace platform::win32 {

class Win32EventSource : public EventSource {
 public:
  void wait() override;
  void yield() override;
  bool observesKeys() override;
  bool isInputMethod() override { return false; }
};

class Win32Keyboard : public Keyboard {
 public:
  int16_t keyState(int virtualKey) override;
  void getState(BYTE* state256) override;
  void setState(const BYTE* state256) override;
  int toAscii(UINT virtualKey, UINT scanWord, const BYTE* state256, WORD* chars,
              UINT flags) override;
  bool typesNonAscii(UINT virtualKey, UINT scanWord, const BYTE* state256) override;
  int16_t vkKeyScan(char c) override;
  DWORD oemKeyScan(WORD c) override;
  void setTakenKeys(const TakenKeys& keys) override;
};

class Win32AppWindows : public AppWindows {
 public:
  HWND focus() override;
  HWND setFocus(HWND window) override;
  bool exists(HWND window) override;
  HWND parent(HWND window) override;
  int title(HWND window, char* buffer, int size) override;
  int className(HWND window, char* buffer, int size) override;
  bool caretPos(POINT* point) override;
  bool clientToScreen(HWND window, POINT* point) override;
  bool post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
  void setCapture(HWND window) override;
  bool typingIsPrivate() override;
};

class Win32Presentation : public Presentation {
 public:
  SIZE screenSize() override;
  RECT monitorAt(POINT point) override;
  SIZE textExtent(const char* text, int length) override;
  void windowCreated(HWND window) override;
  void windowChanged(HWND window) override;
  void windowPainted(HWND window) override;
  void windowDestroyed(HWND window) override;
  void popupOpened(HMENU menu, int x, int y, UINT flags, HWND owner) override;
  void popupClosed() override;
  void messageBoxOpened(int box, HWND owner, const char* text, const char* caption,
                        UINT style) override;
  void messageBoxClosed(int box) override;
  void dialogOpened(HWND dialog) override;
  void dialogChanged(HWND dialog, HWND control) override;
  void dialogClosed(HWND dialog, int result) override;
  void beep(UINT type) override;
};

// A request from outside to end (Control+C, the end of the session, the uninstaller) is
// noted here, from any thread, and handed to the program's handler with its `cause` (a
// static text: "Control+C") inside the next wait.
void requestQuit(const char* cause);
void setQuitHandler(void (*onQuitRequest)(const char* cause));
void* quitEvent();   // signalled by requestQuit, waited on in wait()

// What requestQuit notes (kept in the backend's record, win32_backend_state.h).
struct QuitWatch {
  void (*onQuitRequest)(const char* cause) = nullptr;
  void* signal = nullptr;   // the event, made at the first use
  // What asked for the end, set (on whatever thread asks) before the signal.
  std::atomic<const char*> cause{"a request to end"};
};

// The console's requests are ignored from now on, as nobody reads them any more, and the
// event closes.
void endQuitWatch(QuitWatch& watch);

// The desktop's notices that came up since the last call (desktop.h, takeNotices) go to the
// main window and to standard error, each once.
void showDesktopNotices();

// One instance per data directory: our main window carries the directory's mark, by which
// another start finds it and brings it to the front.
void setInstanceDirectory(const std::string& dataDirectory);
bool activateInstance(const std::string& dataDirectory);

}  // namespace platform::win32
