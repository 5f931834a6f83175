// File: platform/ibus/ibus_backend.h
// The IBus backend of the seam (platform/backend.h): the program as the desktop's input
// method, over the state in input_method.h. What it provides and cannot:
//
//   [X] Every key of the focused text field of any application, Wayland or X11, before the
//       application: the engine thread answers "taken" for exactly the rows of the table
//       the program published (a choice only from a table published after everything that
//       could close the popup), "not mine" for every other key, lone modifiers included,
//       never waiting for the program but for a choice typed right after another key (a
//       moment at most, for the table of that key); each key then goes to the hook chain,
//       told whether the application has it. Nothing is held back or replayed.
//   [X] A completion is committed as text: the choice's text on the engine thread before the
//       key is answered, so it lands before the keys typed after it; what else the program
//       types goes out as text at the next wait. Any layout: the text is the word's own.
//   [X] The popup is the desktop's candidate table at the caret (GNOME Shell or the IBus
//       panel draws it), labelled A, B, C ..., its title as the auxiliary text; a click on a
//       candidate chooses it. The corner option has no say: the desktop places the table.
//   [X] A password or PIN field (its content purpose, or the accessibility bus's role) is
//       private; GTK on X11 hands no keys of a password entry at all.
//   [X] The application's names: the client's program on X11 ("gtk3-im:zenity" gives
//       "Zenity"), the accessibility bus's application and window title where the
//       compositor speaks for every field (GNOME under Wayland).
//   [X] A change of layout group on an X11 client (bits 13 and 14 of its keys' state),
//       told before the first key typed under it: the word in progress is no word, the
//       table closes. [ ] Under GNOME a layout is an input source of its own: switching to
//       it leaves this engine (the field loses it), and no key of that layout comes here;
//       Wayland clients hand on no group.
//   [ ] Other applications' windows, parents and titles beyond the focused field's: an
//       input method sees fields, not windows. Every field is a top-level window of its own.
//   [X] Our own windows are the X11 backend's FLTK windows (on XWayland under Wayland).
#pragma once

#include "platform/backend.h"

namespace platform::ibus {

class IbusEventSource : public EventSource {
 public:
  // Hands on what the engine thread queued, else sleeps in FLTK's wait until it or one of
  // our windows has something.
  void wait() override;
  // Sends the program's typing and our windows' requests.
  void yield() override;
  // False when no IBus daemon answered at start-up.
  bool observesKeys() override;
  bool isInputMethod() override { return true; }
};

class IbusKeyboard : public Keyboard {
 public:
  int16_t keyState(int virtualKey) override;
  void getState(BYTE* state256) override;
  void setState(const BYTE* state256) override;
  // The character of the key being delivered, from its keyval: the layout's own translation.
  int toAscii(UINT virtualKey, UINT scanWord, const BYTE* state256, WORD* chars,
              UINT flags) override;
  bool typesNonAscii(UINT virtualKey, UINT scanWord, const BYTE* state256) override;
  // Keys for what the program types: their scan codes carry the characters to commit.
  int16_t vkKeyScan(char c) override;
  DWORD oemKeyScan(WORD c) override;
  // Published for the engine thread, which answers from it.
  void setTakenKeys(const TakenKeys& keys) override;
};

class IbusAppWindows : public AppWindows {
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

// Our windows are the X11 presentation's; the popup alone is the candidate table.
class IbusPresentation : public Presentation {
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

}  // namespace platform::ibus
