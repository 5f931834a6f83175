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

  // Shows the box in the middle of the screen and gives it the keyboard focus.
  void present();
  int box() const { return box_; }

 private:
  static void onButton(Fl_Widget* widget, void* result);
  static void onClose(Fl_Widget* widget, void*);

  int box_;
  int cancelResult_;   // what Escape and the close box answer; 0: they do nothing
  std::string text_;
  std::string caption_;
};

}  // namespace platform::x11
