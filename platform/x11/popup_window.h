// File: platform/x11/popup_window.h
// The completion popup on the screen: a borderless override-redirect FLTK window that the
// window manager never sees and that never takes the keyboard focus, so the application
// keeps it. It lists the menu's items as a menu does (a heading in bold above a line), lies wholly
// on the screen, and reports a click on an item to the core. While it is open the keys that
// choose an entry (Control+letter) are grabbed (see KeyGrabs); every other key goes on to
// the application.
// One PopupWindow lives in the presentation; open() and close() follow TrackPopupMenu.
#pragma once

#include "platform/types.h"
#include "platform/x11/window_font.h"

#include <FL/Fl_Double_Window.H>

#include <string>
#include <unordered_map>
#include <vector>

namespace platform::x11 {

class PopupWindow : public Fl_Double_Window {
 public:
  PopupWindow();
  ~PopupWindow() override;

  // Shows `menu` with its top-left corner at (x, y), moved as far as needed to lie within
  // `area` (its monitor), and grabs the keys that choose.
  void open(HMENU menu, int x, int y, const RECT& area);
  // Hides it and lets go of those keys.
  void close();
  bool isOpen() const { return open_; }

  void draw() override;
  int handle(int event) override;

 private:
  struct Item {
    std::string text;
    bool separator;
    bool enabled;
    bool heading;   // MF_DEFAULT: bold, a line below it, never lit under the pointer
    bool operator==(const Item& other) const {
      return text == other.text && separator == other.separator && enabled == other.enabled &&
             heading == other.heading;
    }
  };
  int itemAt(int localY) const;
  // The width of an item's text in the font, as measured the first time it was shown.
  int textWidth(const Item& item, const WindowFont& font);

  std::vector<Item> items_;
  int itemHeight_ = 20;
  // The size the items were last measured at, and the item height of that measure.
  int measuredWidth_ = 0, measuredContent_ = 0, measuredHeight_ = 0;
  static constexpr size_t kWidthsKept = 1024;
  std::unordered_map<std::string, int> widths_;   // text + 'b' (bold) or 'r' -> pixels
  int widthsFace_ = -1, widthsSize_ = -1;          // the font they were measured in
  int highlighted_ = -1;
  bool open_ = false;
};

}  // namespace platform::x11
