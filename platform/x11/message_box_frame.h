// File: platform/x11/message_box_frame.h
// A message box of ours: a small modal FLTK window with the caption, an information (or
// warning, question, stop) sign, the text and the buttons of its style. Boxes may nest: a
// message can come from the hook while a dialog or another box is open, and each box is its
// own window. The answer goes back with answerMessageBox. Made on messageBoxOpened.
#pragma once

#include "platform/types.h"

#include <FL/Fl_Double_Window.H>

#include <string>

namespace platform::x11 {

class MessageBoxFrame : public Fl_Double_Window {
 public:
  MessageBoxFrame(int box, const char* text, const char* caption, UINT style);
  ~MessageBoxFrame() override;

  // Shows the box in the middle of the screen. It takes the keyboard focus only from a window
  // of ours: over another application it shows on top without the focus.
  void present();
  int box() const { return box_; }
  // The other application's window that had the focus when the box came (0: ours had it).
  unsigned long returnFocus() const { return returnFocus_; }
  // After the box has gone: the focus goes back to `window`, unless it is there already.
  // A window manager is asked to activate it, so that its own choice after the box's end
  // does not win.
  static void giveFocusBack(unsigned long window);

 private:
  static void onButton(Fl_Widget* widget, void* result);
  static void onClose(Fl_Widget* widget, void*);

  int box_;
  int cancelResult_;   // what Escape and the close box answer; 0: they do nothing
  std::string text_;
  std::string caption_;
  unsigned long returnFocus_ = 0;   // the other application's window that had the focus
};

}  // namespace platform::x11
