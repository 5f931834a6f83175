// File: platform/x11/main_frame.h
// The FLTK window that shows a top-level window of ours that is not a dialog (the main
// window): caption, icon, the menu bar built from the window's menu (rebuilt whenever the
// menu changes), a band with the desktop's notices (a missing X extension, a hotkey the server
// keeps), and the client area drawing the window's paint record with the same line
// breaking as the core. Clicks on menu items and the close box go back to the core.
// Made by the presentation (x11_presentation.cpp) on windowCreated, deleted on destroy.
#pragma once

#include "platform/types.h"

#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Menu_Item.H>

#include <string>
#include <vector>

class Fl_Box;
class Fl_Menu_Bar;

namespace platform::x11 {

class StatusArea;

class MainFrame : public Fl_Double_Window {
 public:
  explicit MainFrame(HWND window);
  ~MainFrame() override;

  // Takes the caption, visibility and menu bar from the core's view of the window.
  void update();
  // The paint record changed: draw it again.
  void painted();
  // Shows the desktop's notices as they are now, in a band above the client area (none when
  // there are none); the client area gives or takes the room.
  void showNotices();
  HWND window() const { return window_; }

  void resize(int x, int y, int width, int height) override;
  int handle(int event) override;

 private:
  static void onMenu(Fl_Widget* widget, void* id);
  static void onClose(Fl_Widget* widget, void*);
  void rebuildMenu(HMENU menu);
  void addItems(HMENU menu, int depth);
  void addEnd();
  void reportSize();

  HWND window_;
  Fl_Menu_Bar* bar_ = nullptr;
  StatusArea* status_ = nullptr;
  Fl_Box* notice_ = nullptr;   // the desktop's notices, when it has any
  int noticeHeight_ = 0;
  std::string noticeShown_;
  std::vector<Fl_Menu_Item> items_;
  std::vector<std::string> labels_;
  std::vector<bool> ends_;
  std::string menuSignature_;
  std::string caption_;
  int reportedWidth_ = -1, reportedHeight_ = -1;
};

}  // namespace platform::x11
