// File: platform/wayland/popup_layout.h
// The completion popup's look, drawn with cairo and pango: its items as a menu shows them (a
// heading in bold above a line, entries, separators, grey items), their size, which item a
// point is on, and the drawing itself, as the X11 popup looks. Pure drawing: the layer
// surface that shows it is layer_popup.h.
#pragma once

#include <cairo.h>

#include <string>
#include <vector>

namespace platform::wayland {

struct PopupItem {
  std::string text;   // as shown, without menu mnemonics
  bool separator = false;
  bool enabled = true;
  bool heading = false;   // bold, a line below it, never lit under the pointer
};

class PopupLayout {
 public:
  // Measures `items`: width() and height() are the popup's size in pixels.
  void setItems(const std::vector<PopupItem>& items);
  const std::vector<PopupItem>& items() const { return items_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // The item at a height inside the popup, -1 for none (the border, below the last).
  int itemAt(int y) const;
  // Lights one item under the pointer (-1: none). Returns whether that changed the look.
  bool setLit(int item);

  // Draws the whole popup at (0, 0) of `cr`.
  void draw(cairo_t* cr) const;

 private:
  int heightOf(const PopupItem& item) const;

  std::vector<PopupItem> items_;
  int width_ = 0, height_ = 0;
  int itemHeight_ = 21;
  int lit_ = -1;
};

}  // namespace platform::wayland
