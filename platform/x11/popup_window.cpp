#include "platform/x11/popup_window.h"

#include "platform/backend_services.h"
#include "platform/styles.h"
#include "platform/x11/desktop.h"
#include "platform/x11/own_windows.h"
#include "platform/x11/screen_scale.h"
#include "platform/x11/window_font.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>
#include <FL/x.H>


namespace platform::x11 {

namespace {

int separatorHeight() { return scaled(7); }
int headingRule() { return scaled(3); }   // below a heading: a line and a little room
int paddingX() { return scaled(12); }
int frameWidth() { return scaled(1); }

// The popup's own map, unmap and configure events are not handed to FLTK: we place, show and
// hide the window ourselves, so FLTK has nothing to learn from them, and it would ask the
// server where the window is (two round trips) after every map, just when the next key
// may come.
int dropOwnStructureEvents(void* event, void* popup) {
  const XEvent& x = *static_cast<const XEvent*>(event);
  if (x.type != MapNotify && x.type != UnmapNotify && x.type != ConfigureNotify) return 0;
  PopupWindow& window = *static_cast<PopupWindow*>(popup);
  return window.shown() && x.xany.window == fl_xid(&window) ? 1 : 0;
}

}  // namespace

PopupWindow::PopupWindow() : Fl_Double_Window(0, 0, 10, 10) {
  end();
  set_override();  // override-redirect and no border: no window manager, no focus
  registerOwnWindow(0, this);
  Fl::add_system_handler(dropOwnStructureEvents, this);
}

PopupWindow::~PopupWindow() { Fl::remove_system_handler(dropOwnStructureEvents); }

void PopupWindow::open(HMENU menu, int x, int y, const RECT& area) {
  const WindowFont& font = systemFont();
  itemHeight_ = font.height + scaled(4);
  const std::vector<Item> shownItems = std::move(items_);
  const int shownHighlight = highlighted_;
  items_.clear();
  MenuItemView view;
  char label[256];
  for (int position = 0; menuItemView(menu, position, &view); ++position) {
    Item item;
    item.separator = (view.flags & MF_SEPARATOR) != 0;
    item.enabled = !(view.flags & (MF_GRAYED | MF_DISABLED));
    item.heading = !item.separator && (view.flags & MF_DEFAULT) != 0;
    item.text = plainLabel(view.text, label, sizeof label);
    items_.push_back(item);
  }
  // The same entries keep the size they were measured at.
  const bool sameItems = items_ == shownItems && measuredHeight_ == itemHeight_;
  if (!sameItems) {
    measuredWidth_ = scaled(40);
    measuredContent_ = 2 * frameWidth();
    for (const Item& item : items_) {
      int itemWidth = textWidth(item, font) + 2 * paddingX();
      if (itemWidth > measuredWidth_) measuredWidth_ = itemWidth;
      measuredContent_ += item.separator ? separatorHeight()
                                         : itemHeight_ + (item.heading ? headingRule() : 0);
    }
    measuredHeight_ = itemHeight_;
  }
  int width = measuredWidth_, height = measuredContent_;
  width += 2 * frameWidth();
  if (x + width > area.right) x = area.right - width;
  if (y + height > area.bottom) y = area.bottom - height;
  if (x < area.left) x = area.left;
  if (y < area.top) y = area.top;
  highlighted_ = -1;
  // FLTK tells the server of every resize of a window it shows, even to the same place.
  if (x != this->x() || y != this->y() || width != w() || height != h()) resize(x, y, width, height);
  open_ = true;
  // The keys that choose are taken before the popup can be seen: a user who sees it and
  // chooses at once is never too fast.
  if (!shown()) {
    desktop().popupOpened(0, x, y, width, height);
    show();
    // FLTK names no override-redirect window; a name helps whoever looks at the screen.
    XStoreName(fl_display, fl_xid(this), "Quillmate popup");
  } else {
    // The window made for the first popup serves every later one: mapped and unmapped, never
    // destroyed, since each window FLTK destroys costs it a fresh look for an input method
    // (milliseconds of reading compose tables) while the user types on.
    // Drawn anew only where it shows something else: a key that leaves the entries as they
    // were (a longer prefix of the same words) changes nothing on the screen. A popup mapped
    // or resized anew is drawn once, when the server's Expose comes (drawn before, it would
    // be drawn twice, and the first perhaps before the server had resized it).
    const bool keptItsSize = desktop().popupOpened(fl_xid(this), x, y, width, height);
    if (keptItsSize && (!sameItems || shownHighlight != -1)) redraw();
  }
  desktop().setPopupRect(x, y, width, height);
  desktop().flush();
}

void PopupWindow::close() {
  if (!open_) return;
  open_ = false;
  desktop().setPopupRect(0, 0, 0, 0);
  desktop().popupClosed(shown() ? fl_xid(this) : 0);
  desktop().flush();
}

int PopupWindow::textWidth(const Item& item, const WindowFont& font) {
  const int face = item.heading ? font.face | FL_BOLD : font.face;
  if (font.face != widthsFace_ || font.size != widthsSize_) {
    widths_.clear();
    widthsFace_ = font.face;
    widthsSize_ = font.size;
  }
  // The same words come again and again (and the title with every list): measured once.
  std::string key = item.text;
  key.push_back(item.heading ? 'b' : 'r');
  auto known = widths_.find(key);
  if (known != widths_.end()) return known->second;
  fl_font(face, font.size);
  const int width = static_cast<int>(fl_width(item.text.c_str()));
  if (widths_.size() >= kWidthsKept) widths_.clear();
  widths_.emplace(std::move(key), width);
  return width;
}

int PopupWindow::itemAt(int localY) const {
  int top = frameWidth();
  for (size_t i = 0; i < items_.size(); ++i) {
    int height = items_[i].separator ? separatorHeight()
                                     : itemHeight_ + (items_[i].heading ? headingRule() : 0);
    if (localY >= top && localY < top + height) return static_cast<int>(i);
    top += height;
  }
  return -1;
}

void PopupWindow::draw() {
  const WindowFont& font = systemFont();
  fl_color(FL_BACKGROUND_COLOR);
  fl_rectf(0, 0, w(), h());
  fl_color(FL_DARK3);
  for (int i = 0; i < frameWidth(); ++i) fl_rect(i, i, w() - 2 * i, h() - 2 * i);
  fl_line_style(FL_SOLID, scaled(1));  // the rules, as thick as the border
  fl_font(font.face, font.size);
  int top = frameWidth();
  for (size_t i = 0; i < items_.size(); ++i) {
    const Item& item = items_[i];
    if (item.separator) {
      fl_color(FL_DARK2);
      fl_line(frameWidth() + 2, top + separatorHeight() / 2, w() - frameWidth() - 3, top + separatorHeight() / 2);
      top += separatorHeight();
      continue;
    }
    bool lit = static_cast<int>(i) == highlighted_ && item.enabled && !item.heading;
    if (lit) {
      fl_color(FL_SELECTION_COLOR);
      fl_rectf(frameWidth(), top, w() - 2 * frameWidth(), itemHeight_);
    }
    fl_color(!item.enabled ? FL_INACTIVE_COLOR : lit ? FL_WHITE : FL_FOREGROUND_COLOR);
    fl_font(item.heading ? font.face | FL_BOLD : font.face, font.size);
    fl_draw(item.text.c_str(), frameWidth() + paddingX(), top + itemHeight_ - scaled(2) - fl_descent());
    top += itemHeight_;
    if (item.heading) {
      fl_color(FL_DARK2);
      fl_line(frameWidth(), top + 1, w() - frameWidth() - 1, top + 1);
      top += headingRule();
    }
  }
  fl_line_style(0);
}

int PopupWindow::handle(int event) {
  switch (event) {
    case FL_ENTER:
    case FL_MOVE:
    case FL_DRAG: {
      int item = itemAt(Fl::event_y());
      if (item != highlighted_) {
        highlighted_ = item;
        redraw();
      }
      return 1;
    }
    case FL_LEAVE:
      if (highlighted_ != -1) {
        highlighted_ = -1;
        redraw();
      }
      return 1;
    case FL_PUSH:
      return 1;
    case FL_RELEASE: {
      int item = itemAt(Fl::event_y());
      bool inside = Fl::event_x() >= 0 && Fl::event_x() < w() && item >= 0;
      if (inside) choosePopupItem(item);  // a separator or grey item is refused: stays open
      return 1;
    }
    case FL_KEYBOARD:
    case FL_SHORTCUT:
      return 1;  // keys never come here (the popup has no focus); never let FLTK act on one
    default:
      return Fl_Double_Window::handle(event);
  }
}

}  // namespace platform::x11
