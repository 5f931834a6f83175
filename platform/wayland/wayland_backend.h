// File: platform/wayland/wayland_backend.h
// The input-method backend of wlroots compositors (sway, river, labwc, Hyprland): the
// program is the seat's input method. Its state is one record, owned by the factory
// (wayland_factory.cpp): the engine thread with its own connection (engine_thread.h), the
// program thread's connection (the activated toplevel, the outputs, the popup), the hand-off
// between the two, the keyboard state of the keys handed over, and what is being typed. Our
// own windows (main window, dialogs, message boxes) are the X11 backend's FLTK windows on
// XWayland.
//
//   [X] Every key of the focused text field to the hook, in order, only while the program
//       waits; keys the program does not take reach the application at once through our own
//       virtual keyboard, and the ones after a choice wait until the choice is typed
//   [X] Completions committed as text into the field, whatever the keyboard layout
//   [X] The popup as a layer surface in the upper corner the corner rule chooses, on the
//       output of the focused application; a click on an item chooses it
//   [X] The application: the activated toplevel's app id as the class name, its title
//   [X] Private typing: the purposes password and PIN, and a field showing only bullets
//   [X] A change of layout (the group the keyboard grab's modifiers carry, a new keymap)
//       before the next key: the word typed under the old one is no word, the popup closes
//   [ ] The caret: sway sends no cursor rectangle; the centre of the output stands in for it
//   [ ] Keys typed outside text fields (terminals without input-method support, XWayland
//       applications) never come to an input method: there the program sees nothing
#pragma once

#include "platform/backend.h"
#include "platform/wayland/connection.h"
#include "platform/wayland/engine_thread.h"
#include "platform/wayland/im_core/key_handoff.h"
#include "platform/wayland/im_core/text_typing.h"
#include "platform/wayland/keymap.h"
#include "platform/wayland/layer_popup.h"
#include "platform/wayland/toplevels.h"

#include <string>

namespace platform::wayland {

class WaylandEvents : public EventSource {
 public:
  void wait() override;
  void yield() override;
  bool observesKeys() override;
  bool isInputMethod() override { return true; }
};

class WaylandKeyboard : public Keyboard {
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

class WaylandAppWindows : public AppWindows {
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

class WaylandPresentation : public Presentation {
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

// What the program types goes to the engine thread.
class TypedOutput : public im::TextTyping::Output {
 public:
  void commitText(const std::string& utf8) override;
  void typeKey(uint16_t scanWord, bool pressed) override;
};

struct WaylandBackend {
  Connection connection;     // the program thread's
  Toplevels toplevels;
  LayerPopup popup;
  im::KeyHandoff handoff;
  EngineThread engine;
  Keymap keymap;             // the keyboard's layout, as the engine thread last handed it
  BYTE keys[256] = {};       // the keyboard state of the keys handed over
  bool lastKeyPrivate = false;
  bool fieldActive = false;
  // For the trace: key presses handed to the hook so far, and how many when the open popup
  // opened; whether its drawing has been told.
  uint32_t pressesDelivered = 0, pressesAtPopup = 0;
  bool popupDrawnTold = false;
  bool pointerInsideTold = false;
  uint32_t takenDelivered = 0;   // taken presses handed to the hook so far
  uint32_t takenAnswered = 0;    // of them, told to the engine thread as answered
  bool answerPending = false;    // one was handed since the program last waited
  TypedOutput typedOutput;
  im::TextTyping typing{typedOutput};
  uint32_t focusChanges = 0;     // the toplevels' change count the open popup was shown at
  // A popup the program closed stays on the screen, with the keys that chose from it taken,
  // until the program next waits (settlePopup): one it opens again meanwhile (a letter typed
  // at it, the longer prefix still matching) is changed in place, and a Control+letter that
  // chooses from both is never the application's in between.
  bool popupClosing = false;
  TakenKeys keysAfterClose = {};   // the table handed over since it closed
  TakenKeys takenNow = {};         // the table the engine thread answers from
  std::string inputMethodHolder; // who else is the input method, when one is
  bool trace = false;            // QM_WAYLAND_TRACE: what the popup and field do, on stderr
  void (*onLost)() = nullptr;
  bool opened = false;

  // Connects the program thread and starts the engine thread. False with `why` when there
  // is no compositor or it speaks none of the input-method protocols.
  bool open(char* why, int whySize);
  void close();
  // Reads the program thread's connection; the desktop's loss ends the program.
  // Returns whether the popup was chosen from or dismissed.
  bool readConnection();
  // The table of taken keys for the engine thread to answer from.
  void publishTakenKeys(const TakenKeys& keys);
  // Carries out a close still to be done: the keys that chose let go, the popup taken off.
  void settlePopup();
  // QM_WAYLAND_TRACE: the popup's drawing and the pointer over it.
  void tracePopup(bool pointerChanged);
  // The desktop went away: the program ends as watchDesktopLoss says.
  [[noreturn]] void lost();
};

WaylandBackend& waylandBackend();

}  // namespace platform::wayland
