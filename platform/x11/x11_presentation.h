// File: platform/x11/x11_presentation.h
// The backend's Presentation (platform/backend.h) on X11, through FLTK. It keeps one FLTK
// window per window of ours on the screen and hands each change to it.
//
//   [X] Main window: caption, icon "qm", menu bar from its menu (rebuilt when it changes),
//       the status text drawn from its paint record with the core's line breaking
//   [X] The popup: override-redirect, never focused, wholly on the screen, chosen by a click;
//       a click beside it dismisses it; the keyboard is grabbed while it is open
//   [X] Dialogs laid out from their templates in dialog units of the template's font
//   [X] Message boxes as our own modal windows, nested as deep as the program needs
//   [X] Screen size, text measure in the window font, the beep
//   [X] The desktop's scale (Xft.dpi, GDK_SCALE, QT_SCALE_FACTOR) for fonts and measures
#pragma once

#include "platform/backend.h"

#include <vector>

namespace platform::x11 {

class DialogFrame;
class MainFrame;
class MessageBoxFrame;
class PopupWindow;

class X11Presentation : public Presentation {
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

  // The desktop's notices changed (the keymap now keeps the hotkey, or frees it).
  void noticesChanged();

  // Every window of ours still on the screen goes, the popup too (the backend closes).
  void closeWindows();

 private:
  MainFrame* mainFrameOf(HWND window);
  DialogFrame* dialogFrameOf(HWND dialog);

  // The windows on the screen, owned (deleted through FLTK when they go).
  std::vector<MainFrame*> mainFrames_;
  std::vector<DialogFrame*> dialogFrames_;
  std::vector<MessageBoxFrame*> boxFrames_;
  PopupWindow* popup_ = nullptr;   // made at the first popup, kept for the next ones
};

// The backend's one presentation (in its record, x11_backend.h).
X11Presentation& presentation();

}  // namespace platform::x11
