// File: platform/x11/dialog_frame.h
// A modal dialog of ours on the screen: an FLTK window laid out from the dialog's template,
// dialog units turned into pixels by the template font's average character size, one
// FLTK widget per control of the core's model (edit, static, push and default button,
// check box, radio button, list box, group box). The user's actions go back to the core as
// the same calls the simulated desktop makes (userSetText, userClick, userSelect, ...); the
// program's changes come in through sync(). Made on dialogOpened, deleted on dialogClosed.
#pragma once

#include "platform/types.h"
#include "platform/x11/window_font.h"

#include <FL/Fl_Double_Window.H>

#include <string>
#include <vector>

namespace platform::x11 {

class DialogFrame : public Fl_Double_Window {
 public:
  // Builds the window for `dialog`, placed relative to its owner's window when that is on
  // the screen, else in the middle of the screen.
  explicit DialogFrame(HWND dialog);
  ~DialogFrame() override;

  // The program changed `control` (0: the caption or the focus): show the model again.
  void sync(HWND control);
  // Shows the window and gives it the keyboard focus.
  void present();
  HWND dialog() const { return dialog_; }

  int handle(int event) override;

  // One control: its handle and widget; the widget kinds are in dialog_frame.cpp.
  struct Control {
    HWND handle;
    Fl_Widget* widget;
    int kind;
  };

 private:
  static void onClose(Fl_Widget* widget, void*);
  void syncControl(const Control& control);
  Control* controlOf(HWND handle);

  HWND dialog_;
  WindowFont font_;
  std::vector<Control> controls_;
  std::string caption_;
  bool syncing_ = false;   // the widgets are being set from the model: report nothing

  friend struct DialogCallbacks;
};

}  // namespace platform::x11
