// File: platform/backend.h
// The seam between the platform core and a backend (platform/sim, platform/x11): a few
// small interfaces, one per concern, that a backend implements. Every method is pure, so a
// backend that misses one does not compile. Each backend has one factory file defining
// platform::backend() (platform/sim/sim_factory.cpp, platform/x11/x11_factory.cpp); the
// build links exactly one. The backend owns the objects it returns; they live for the whole
// process. What the core offers a backend in return (delivering key events, reporting clicks
// and dialog actions, reading menus and dialogs) is in platform/backend_services.h.
//
// Rules for a backend:
//   - Other applications' windows get handles below kOwnWindowBit (types.h); handles with
//     that bit are the core's windows, which a backend shows but never invents.
//   - Outside events are delivered only inside EventSource::wait(), one thread, never
//     behind the program's back. A key event goes first to deliverKeyEvent(); when that does
//     not discard it, the backend gives it to the focus window (for a window of ours:
//     PostMessage(focus, WM_KEYDOWN / WM_KEYUP / WM_SYSKEY..., virtualKey, keyData)).
//   - Key messages the program posts to other applications do not pass through the hook.
#pragma once

#include "platform/taken_keys.h"
#include "platform/types.h"

namespace platform {

// Outside events in: waiting and yielding.
class EventSource {
 public:
  virtual ~EventSource() = default;
  // Called when the program waits (an empty queue in GetMessage, every round of a modal
  // loop). Delivers pending outside events, blocking until at least one is there; may also
  // return having delivered nothing (callers look again and call again).
  virtual void wait() = 0;
  // Called by PeekMessage: other applications run (and read their queued keys with the
  // keyboard state of this moment); no input is delivered to the program.
  virtual void yield() = 0;
  // Whether other applications' key events can be observed at all. Without them there is
  // no keyboard hook: SetWindowsHook fails.
  virtual bool observesKeys() = 0;
  // Whether the backend is the desktop's input method: it has the keys of the focused text
  // field alone, so a key the desktop keeps for itself never reaches it.
  virtual bool isInputMethod() = 0;
};

// The keyboard state and the layout's translation (keyboard_api.h says what each returns).
class Keyboard {
 public:
  virtual ~Keyboard() = default;
  virtual int16_t keyState(int virtualKey) = 0;
  virtual void getState(BYTE* state256) = 0;
  virtual void setState(const BYTE* state256) = 0;
  virtual int toAscii(UINT virtualKey, UINT scanWord, const BYTE* state256, WORD* chars,
                      UINT flags) = 0;
  virtual bool typesNonAscii(UINT virtualKey, UINT scanWord, const BYTE* state256) = 0;
  virtual int16_t vkKeyScan(char c) = 0;
  virtual DWORD oemKeyScan(WORD c) = 0;
  // The keys the program takes from the applications from now on, in place of those handed
  // before (taken_keys.h): the backend keeps exactly these from the applications, and gives
  // every other key to the application at once where it can (deliverKeyEvent is then told
  // that the key reached it). An empty table takes nothing.
  virtual void setTakenKeys(const TakenKeys& keys) = 0;
};

// Other applications' windows, the keyboard focus, the caret and the mouse capture.
class AppWindows {
 public:
  virtual ~AppWindows() = default;
  virtual HWND focus() = 0;   // any window, ours included; 0 for none
  // Gives `window` (ours or theirs, 0: none) the focus; returns the previous focus window.
  virtual HWND setFocus(HWND window) = 0;
  virtual bool exists(HWND window) = 0;   // another application's window
  virtual HWND parent(HWND window) = 0;   // 0 for a top-level window
  // Copies at most size - 1 characters of the title and a NUL; returns the number copied.
  virtual int title(HWND window, char* buffer, int size) = 0;
  // The class name of a top-level window: the application's stable name (on X11 the class
  // part of WM_CLASS, on Windows the window class), whatever document it shows. Copies at
  // most size - 1 characters and a NUL; returns the number copied, 0 when there is none.
  virtual int className(HWND window, char* buffer, int size) = 0;
  // The caret of the window that owns it, in that window's client coordinates.
  virtual bool caretPos(POINT* point) = 0;
  virtual bool clientToScreen(HWND window, POINT* point) = 0;
  // Queues a message (WM_KEYDOWN, WM_KEYUP, ...) for another application's window.
  virtual bool post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
  virtual void setCapture(HWND window) = 0;   // 0: release
  // Whether the keys typed now may be a secret: another client holds the keyboard (as a
  // terminal's secure keyboard does), or the focus is in a password field. Asked on every
  // key of an assisted application, so it answers from what the backend knows already and
  // never waits for another program. A backend that cannot tell answers false.
  virtual bool typingIsPrivate() = 0;
};

// The presentation of our own windows. The core calls these when something the user sees
// changes; the backend reads the details with the views of backend_services.h.
class Presentation {
 public:
  virtual ~Presentation() = default;
  // The size of the monitor our main window opens on (the whole screen where there is one
  // monitor). A desktop of several monitors is one screen of them side by side.
  virtual SIZE screenSize() = 0;
  // The monitor that holds `point` (screen coordinates), the nearest one when none does.
  virtual RECT monitorAt(POINT point) = 0;
  virtual SIZE textExtent(const char* text, int length) = 0;   // in the window font
  // Top-level windows of ours that are not dialogs (the main window): created, changed
  // (shown or hidden, caption, enabled, menu bar after DrawMenuBar), painted
  // (EndPaint: the paint record is complete), destroyed.
  virtual void windowCreated(HWND window) = 0;
  virtual void windowChanged(HWND window) = 0;
  virtual void windowPainted(HWND window) = 0;
  virtual void windowDestroyed(HWND window) = 0;
  // The tracked popup menu, its top-left corner asked for at (x, y) in screen coordinates;
  // the backend moves it to lie wholly on the screen by its own measure of the menu. Shown
  // until popupClosed; the user's click comes back as choosePopupItem or dismissPopup.
  virtual void popupOpened(HMENU menu, int x, int y, UINT flags, HWND owner) = 0;
  virtual void popupClosed() = 0;
  // A message box; the answer comes back as answerMessageBox(box, result).
  virtual void messageBoxOpened(int box, HWND owner, const char* text, const char* caption,
                                UINT style) = 0;
  virtual void messageBoxClosed(int box) = 0;
  // A modal dialog: built and initialised (opened), a control changed by the program or by
  // the user (changed; control 0: the dialog's caption or focus), ending with its result
  // (closed; the controls can still be read).
  virtual void dialogOpened(HWND dialog) = 0;
  virtual void dialogChanged(HWND dialog, HWND control) = 0;
  virtual void dialogClosed(HWND dialog, int result) = 0;
  virtual void beep(UINT type) = 0;
};

struct Backend {
  EventSource& events;
  Keyboard& keyboard;
  AppWindows& apps;
  Presentation& presentation;
};

// Defined once per backend, in its factory file.
Backend& backend();

}  // namespace platform
