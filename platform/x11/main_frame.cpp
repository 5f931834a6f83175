#include "platform/x11/main_frame.h"

#include "platform/backend_services.h"
#include "platform/resource_types.h"
#include "platform/styles.h"
#include "platform/x11/desktop.h"
#include "platform/x11/own_windows.h"
#include "platform/x11/screen_scale.h"
#include "platform/x11/window_font.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Pixmap.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/fl_draw.H>

#include <cstring>

namespace platform::x11 {

namespace {

int menuBarHeight() { return scaled(26); }

// The program's icon "qm" from its resources, made once.
const Fl_RGB_Image* programIcon() {
  static Fl_RGB_Image* icon = nullptr;
  static bool tried = false;
  if (!tried) {
    tried = true;
    if (const IconTemplate* t = findIconTemplate("qm")) {
      Fl_Pixmap pixmap(t->xpm);
      if (pixmap.w() > 0) icon = new Fl_RGB_Image(&pixmap, FL_WHITE);
    }
  }
  return icon;
}

// The text of a menu item as FLTK shows it: up to the tab that separates an accelerator
// hint, without trailing blanks; '&' marks the underlined letter in both worlds.
std::string menuLabel(const char* text) {
  std::string label = text ? text : "";
  size_t tab = label.find('\t');
  if (tab != std::string::npos) label.erase(tab);
  while (!label.empty() && label.back() == ' ') label.pop_back();
  return label;
}

// The desktop's notices as one paragraph each, for the band above the client area.
std::string noticeText() {
  std::string text;
  for (const std::string& line : desktop().notices()) {
    if (!text.empty()) text += "\n";
    text += "Note: " + line + ".";
  }
  return text;
}

int noticePadding() { return scaled(6); }

// The band of notices: pale yellow, the text wrapped inside a margin.
class NoticeBand : public Fl_Box {
 public:
  NoticeBand(int x, int y, int w, int h, const std::string& text)
      : Fl_Box(FL_FLAT_BOX, x, y, w, h, nullptr), text_(text) {
    color(fl_rgb_color(255, 244, 196));
  }
  void draw() override {
    draw_box();
    fl_font(systemFont().face, systemFont().size);
    fl_color(FL_BLACK);
    fl_draw(text_.c_str(), x() + noticePadding(), y() + noticePadding(), w() - 2 * noticePadding(),
            h() - 2 * noticePadding(),
            static_cast<Fl_Align>(FL_ALIGN_INSIDE | FL_ALIGN_LEFT | FL_ALIGN_TOP | FL_ALIGN_WRAP),
            nullptr, 0);
  }

 private:
  std::string text_;
};

}  // namespace

// The client area: white, with the DrawText calls of the last paint.
class StatusArea : public Fl_Widget {
 public:
  StatusArea(HWND window, int x, int y, int w, int h) : Fl_Widget(x, y, w, h), window_(window) {}

  void draw() override {
    fl_push_clip(x(), y(), w(), h());
    fl_color(FL_WHITE);
    fl_rectf(x(), y(), w(), h());
    const PaintRecord* record = paintRecord(window_);
    const WindowFont& font = systemFont();
    fl_font(font.face, font.size);
    fl_color(FL_BLACK);
    for (int i = 0; record && i < record->count; ++i) drawText(record->texts[i]);
    fl_pop_clip();
  }

 private:
  struct LineContext {
    int x, y, bottom, lineHeight, descent;
  };

  static void drawLine(const char* start, int length, void* context) {
    auto* c = static_cast<LineContext*>(context);
    if (c->y > c->bottom) return;
    if (length > 0) fl_draw(start, length, c->x, c->y + c->lineHeight - c->descent);
    c->y += c->lineHeight;
  }

  void drawText(const PaintedText& text) {
    const RECT& r = text.rect;
    LineContext context = {x() + r.left, y() + r.top, y() + r.bottom, fl_height(), fl_descent()};
    if (text.format & DT_WORDBREAK) {
      breakLines(text.text, text.length, r.right - r.left, drawLine, &context);
    } else {
      drawLine(text.text, text.length, &context);
    }
  }

  HWND window_;
};

MainFrame::MainFrame(HWND window) : Fl_Double_Window(0, 0, 100, 100), window_(window) {
  WindowView view = {};
  windowView(window, &view);
  int width = view.cx > 0 ? view.cx : 400;
  int height = view.cy > menuBarHeight() ? view.cy : 200;
  // The window has its size before its children exist, so that FLTK's size limits come out
  // right (they are taken from the resizable child's place in the window).
  Fl_Double_Window::resize(view.x > 0 ? view.x : 0, view.y > 0 ? view.y : 0, width, height);
  begin();
  bar_ = new Fl_Menu_Bar(0, 0, width, menuBarHeight());
  bar_->textsize(systemFont().size);
  status_ = new StatusArea(window, 0, menuBarHeight(), width, height - menuBarHeight());
  end();
  resizable(status_);
  showNotices();
  size_range(scaled(200), menuBarHeight() + scaled(40));
  if (view.x <= 0 && view.y <= 0) {
    // Where the program leaves the place to the system: the window manager chooses, but on a
    // desktop of several monitors the window opens on the pointer's, whose size it has.
    if (desktop().monitors().count() > 1) {
      const RECT monitor = desktop().monitors().ofPointer();
      position(monitor.left, monitor.top);
    } else {
      free_position();
    }
  }
  callback(onClose);
  xclass("quillmate");
  if (const Fl_RGB_Image* icon = programIcon()) this->icon(icon);
  registerOwnWindow(window, this);
  update();
}

MainFrame::~MainFrame() { unregisterOwnWindow(this); }

// What the desktop lacks, or keeps for itself, is said here too: a user who starts the
// program from a menu never sees standard error. The band takes room from the client area.
void MainFrame::showNotices() {
  const std::string notice = noticeText();
  if (notice_ != nullptr && notice == noticeShown_) return;
  if (notice_ == nullptr && notice.empty()) return;
  noticeShown_ = notice;
  if (notice_ != nullptr) {
    remove(notice_);
    Fl::delete_widget(notice_);
    notice_ = nullptr;
  }
  noticeHeight_ = 0;
  if (!notice.empty()) {
    fl_font(systemFont().face, systemFont().size);
    int textWidth = w() - 2 * noticePadding(), textHeight = 0;
    fl_measure(notice.c_str(), textWidth, textHeight, 0);
    noticeHeight_ = textHeight + 2 * noticePadding();
    if (noticeHeight_ > (h() - menuBarHeight()) / 2) noticeHeight_ = (h() - menuBarHeight()) / 2;
    notice_ = new NoticeBand(0, menuBarHeight(), w(), noticeHeight_, notice);
    add(notice_);
  }
  const int clientTop = menuBarHeight() + noticeHeight_;
  status_->resize(0, clientTop, w(), h() - clientTop);
  init_sizes();  // later resizes keep the band's height
  redraw();
  if (shown()) reportSize();
}

void MainFrame::update() {
  WindowView view = {};
  if (!windowView(window_, &view)) return;
  if (caption_ != (view.text ? view.text : "")) {
    caption_ = view.text ? view.text : "";
    copy_label(caption_.c_str());
  }
  rebuildMenu(view.menu);
  if (view.enabled) activate();
  else deactivate();
  if (view.visible && !shown()) {
    show();
    reportSize();
  } else if (!view.visible && shown()) {
    hide();
  }
}

void MainFrame::painted() { status_->redraw(); }

void MainFrame::reportSize() {
  int clientWidth = w();
  int clientHeight = h() - menuBarHeight() - noticeHeight_;
  if (clientHeight < 0) clientHeight = 0;
  if (clientWidth == reportedWidth_ && clientHeight == reportedHeight_) return;
  reportedWidth_ = clientWidth;
  reportedHeight_ = clientHeight;
  windowResized(window_, clientWidth, clientHeight);
}

void MainFrame::resize(int x, int y, int width, int height) {
  bool moved = x != this->x() || y != this->y();
  Fl_Double_Window::resize(x, y, width, height);
  if (moved) windowMoved(window_, x, y);
  if (shown()) reportSize();
}

int MainFrame::handle(int event) {
  if (event == FL_FOCUS) setOwnFocus(window_);
  return Fl_Double_Window::handle(event);
}

void MainFrame::onMenu(Fl_Widget* widget, void* id) {
  auto* frame = static_cast<MainFrame*>(widget->window());
  clickMenuCommand(frame->window_, static_cast<UINT>(reinterpret_cast<uintptr_t>(id)));
}

void MainFrame::onClose(Fl_Widget* widget, void*) {
  // Escape in the main window is not a close; only the close box is.
  if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape) return;
  clickClose(static_cast<MainFrame*>(widget)->window_);
}

void MainFrame::addItems(HMENU menu, int depth) {
  MenuItemView view;
  int last = -1;  // the item before a separator at this depth gets FLTK's divider line
  for (int position = 0; menuItemView(menu, position, &view); ++position) {
    if (view.flags & MF_SEPARATOR) {
      if (last >= 0) items_[size_t(last)].flags |= FL_MENU_DIVIDER;
      continue;
    }
    Fl_Menu_Item item = {};
    labels_.push_back(menuLabel(view.text));
    ends_.push_back(false);
    item.labelsize_ = systemFont().size;
    if (view.flags & (MF_GRAYED | MF_DISABLED)) item.flags |= FL_MENU_INACTIVE;
    if (view.flags & MF_CHECKED) item.flags |= FL_MENU_TOGGLE | FL_MENU_VALUE;
    last = static_cast<int>(items_.size());
    if (view.flags & MF_POPUP) {
      item.flags |= FL_SUBMENU;
      items_.push_back(item);
      addItems(view.submenu, depth + 1);
      addEnd();
    } else {
      item.callback_ = onMenu;
      item.user_data_ = reinterpret_cast<void*>(static_cast<uintptr_t>(view.id));
      items_.push_back(item);
    }
  }
}

void MainFrame::addEnd() {
  items_.push_back(Fl_Menu_Item{});
  labels_.push_back(std::string());
  ends_.push_back(true);
}

void MainFrame::rebuildMenu(HMENU menu) {
  // A signature of the whole menu tells whether anything changed since the last build.
  std::string signature;
  struct Walk {
    static void run(HMENU m, std::string& out) {
      MenuItemView view;
      for (int p = 0; menuItemView(m, p, &view); ++p) {
        out += std::to_string(view.flags) + ":" + std::to_string(view.id) + ":" +
               (view.text ? view.text : "") + "|";
        if (view.flags & MF_POPUP) {
          out += "[";
          run(view.submenu, out);
          out += "]";
        }
      }
    }
  };
  if (menu) Walk::run(menu, signature);
  if (signature == menuSignature_ && !items_.empty()) return;
  menuSignature_ = signature;
  items_.clear();
  labels_.clear();
  ends_.clear();
  if (menu) addItems(menu, 0);
  addEnd();
  // Labels are attached only now, when the vectors no longer move; an end of a (sub)menu is
  // the item without text.
  for (size_t i = 0; i < items_.size(); ++i) items_[i].text = ends_[i] ? nullptr : labels_[i].c_str();
  bar_->menu(items_.data());
  bar_->redraw();
}

}  // namespace platform::x11
