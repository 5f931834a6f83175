#include "platform/x11/dialog_frame.h"

#include "platform/backend_services.h"
#include "platform/styles.h"
#include "platform/x11/desktop.h"
#include "platform/x11/own_windows.h"
#include "platform/x11/screen_scale.h"
#include "platform/x11/x_error_trap.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Hold_Browser.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Multiline_Input.H>
#include <FL/Fl_Round_Button.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <cstring>

namespace platform::x11 {

namespace {

enum Kind { kEdit, kMultiEdit, kStatic, kPush, kDefault, kCheck, kRadio, kGroup, kList };

Kind kindOf(const ControlView& view) {
  switch (view.controlClass) {
    case ControlClass::Edit: return (view.style & ES_MULTILINE) ? kMultiEdit : kEdit;
    case ControlClass::Static: return kStatic;
    case ControlClass::ListBox: return kList;
    case ControlClass::Button: break;
  }
  switch (view.style & BS_TYPEMASK) {
    case BS_DEFPUSHBUTTON: return kDefault;
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX: return kCheck;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: return kRadio;
    case BS_GROUPBOX: return kGroup;
    default: return kPush;
  }
}

// The model's edit text as an FLTK input holds it: lines end in LF alone.
std::string widgetText(const char* text) {
  std::string out;
  for (const char* p = text ? text : ""; *p; ++p)
    if (*p != '\r') out += *p;
  return out;
}

// Which handle a widget shows, kept in its user data.
HWND handleOfWidget(Fl_Widget* widget) {
  return windowFromId(reinterpret_cast<uintptr_t>(widget->user_data()));
}

// Widgets that tell the core when the user puts the focus on them.
template <class Base>
class Focusing : public Base {
 public:
  Focusing(int x, int y, int w, int h) : Base(x, y, w, h) {}
  int handle(int event) override {
    if (event == FL_FOCUS) setOwnFocus(handleOfWidget(this));
    return Base::handle(event);
  }
};

// A multi-line edit: Enter presses the dialog's default button, Control+Enter starts a new
// line, as users of this dialog are told in its caption.
class MultiEdit : public Focusing<Fl_Multiline_Input> {
 public:
  MultiEdit(int x, int y, int w, int h) : Focusing<Fl_Multiline_Input>(x, y, w, h) {}
  int handle(int event) override {
    if (event == FL_KEYBOARD && (Fl::event_key() == FL_Enter || Fl::event_key() == FL_KP_Enter)) {
      if (!(Fl::event_state() & FL_CTRL)) return 0;  // becomes the dialog's Enter
      insert("\n", 1);
      do_callback();
      return 1;
    }
    return Focusing<Fl_Multiline_Input>::handle(event);
  }
};

// A list box: a click selects (LBN_SELCHANGE through the callback), a double click on an
// entry reports LBN_DBLCLK once, after the first click has selected it.
class ListBox : public Focusing<Fl_Hold_Browser> {
 public:
  ListBox(int x, int y, int w, int h) : Focusing<Fl_Hold_Browser>(x, y, w, h) {}
  int handle(int event) override;
};

// A static text or a group box's frame with its label, drawn as plain text: '&' marks no
// shortcut here and '@' is no symbol.
class Label : public Fl_Widget {
 public:
  Label(int x, int y, int w, int h, bool group, Fl_Align align)
      : Fl_Widget(x, y, w, h), group_(group), textAlign_(align) {}
  void setText(const char* text) {
    char plain[512];
    text_ = plainLabel(text, plain, sizeof plain);
    redraw();
  }
  void setFont(const WindowFont& font) { font_ = font; }
  void draw() override {
    fl_font(font_.face, font_.size);
    if (group_) {
      int line = y() + font_.height / 2;
      fl_color(FL_DARK3);
      fl_rect(x(), line, w(), h() - font_.height / 2);
      fl_color(FL_LIGHT3);
      fl_rect(x() + 1, line + 1, w() - 2, h() - font_.height / 2 - 2);
      if (!text_.empty()) {
        int width = static_cast<int>(fl_width(text_.c_str())) + scaled(6);
        fl_color(FL_BACKGROUND_COLOR);
        fl_rectf(x() + scaled(6), y(), width, font_.height);
        fl_color(active_r() ? FL_FOREGROUND_COLOR : FL_INACTIVE_COLOR);
        fl_draw(text_.c_str(), x() + scaled(9), y() + font_.height - fl_descent());
      }
      return;
    }
    fl_color(FL_BACKGROUND_COLOR);
    fl_rectf(x(), y(), w(), h());
    fl_color(active_r() ? FL_FOREGROUND_COLOR : FL_INACTIVE_COLOR);
    fl_draw(text_.c_str(), x(), y(), w(), h(),
            static_cast<Fl_Align>(textAlign_ | FL_ALIGN_INSIDE | FL_ALIGN_CLIP | FL_ALIGN_WRAP),
            nullptr, 0);
  }

 private:
  bool group_;
  Fl_Align textAlign_;
  WindowFont font_;
  std::string text_;
};

}  // namespace

// The callbacks of the widgets: each reports the user's action to the core, unless the
// widget is being set from the model.
struct DialogCallbacks {
  static DialogFrame* frameOf(Fl_Widget* widget) {
    return static_cast<DialogFrame*>(widget->window());
  }
  static void edit(Fl_Widget* widget, void*) {
    DialogFrame* frame = frameOf(widget);
    if (!frame || frame->syncing_) return;
    userSetText(handleOfWidget(widget), static_cast<Fl_Input_*>(widget)->value());
  }
  static void button(Fl_Widget* widget, void*) {
    DialogFrame* frame = frameOf(widget);
    if (!frame || frame->syncing_) return;
    HWND control = handleOfWidget(widget);
    userClick(control);
    // The model decides the check, also where FLTK toggled the widget itself.
    if (findControl(frame, control)) frame->sync(control);
  }
  static void list(Fl_Widget* widget, void*) {
    DialogFrame* frame = frameOf(widget);
    if (!frame || frame->syncing_) return;
    auto* browser = static_cast<Fl_Hold_Browser*>(widget);
    int line = browser->value();
    if (line <= 0) return;
    const char* text = browser->text(line);
    if (!text) return;
    if (Fl::event() == FL_PUSH && Fl::event_clicks() > 0) return;  // the double click's, in ListBox
    std::string entry = text;
    userSelect(handleOfWidget(widget), entry.c_str());
  }
  static bool syncing(DialogFrame* frame) { return frame->syncing_; }
  static bool findControl(DialogFrame* frame, HWND control) {
    return frame->controlOf(control) != nullptr;
  }
};

int ListBox::handle(int event) {
  bool doubleClick = event == FL_PUSH && Fl::event_clicks() > 0;
  int handled = Focusing<Fl_Hold_Browser>::handle(event);
  if (doubleClick && value() > 0 && text(value())) {
    auto* frame = static_cast<DialogFrame*>(window());
    std::string entry = text(value());
    if (frame && !DialogCallbacks::syncing(frame)) userDoubleClick(handleOfWidget(this), entry.c_str());
  }
  return handled;
}

DialogFrame::DialogFrame(HWND dialog) : Fl_Double_Window(0, 0, 100, 100), dialog_(dialog) {
  const DialogTemplate* t = dialogTemplateOf(dialog);
  font_ = dialogFont(t ? t->fontName : nullptr, t ? t->fontSize : 0);
  WindowView view = {};
  windowView(dialog, &view);
  int width = dialogUnitsX(view.cx, font_);
  int height = dialogUnitsY(view.cy, font_);

  begin();
  int count = dialogControlCount(dialog);
  for (int i = 0; i < count; ++i) {
    HWND handle = dialogControlAt(dialog, i);
    ControlView c = {};
    if (!controlView(handle, &c)) continue;
    int x = dialogUnitsX(c.x, font_), y = dialogUnitsY(c.y, font_);
    int w = dialogUnitsX(c.cx, font_), h = dialogUnitsY(c.cy, font_);
    Kind kind = kindOf(c);
    Fl_Widget* widget = nullptr;
    switch (kind) {
      case kEdit: {
        auto* input = new Focusing<Fl_Input>(x, y, w, h);
        input->textsize(font_.size);
        input->when(FL_WHEN_CHANGED);
        input->callback(DialogCallbacks::edit);
        widget = input;
        break;
      }
      case kMultiEdit: {
        auto* input = new MultiEdit(x, y, w, h);
        input->textsize(font_.size);
        input->when(FL_WHEN_CHANGED);
        input->callback(DialogCallbacks::edit);
        widget = input;
        break;
      }
      case kStatic:
      case kGroup: {
        Fl_Align align = (c.style & SS_RIGHT) ? FL_ALIGN_RIGHT
                         : (c.style & SS_CENTER) ? FL_ALIGN_CENTER : FL_ALIGN_LEFT;
        if (kind == kGroup) align = FL_ALIGN_LEFT;
        auto* label = new Label(x, y, w, h, kind == kGroup, align);
        label->setFont(font_);
        widget = label;
        break;
      }
      case kPush:
      case kDefault: {
        auto* button = new Focusing<Fl_Button>(x, y, w, h);
        button->labelsize(font_.size);
        if (kind == kDefault) button->box(FL_ENGRAVED_BOX);
        button->callback(DialogCallbacks::button);
        widget = button;
        break;
      }
      case kCheck: {
        auto* check = new Focusing<Fl_Check_Button>(x, y, w, h);
        check->labelsize(font_.size);
        check->callback(DialogCallbacks::button);
        widget = check;
        break;
      }
      case kRadio: {
        auto* radio = new Focusing<Fl_Round_Button>(x, y, w, h);
        radio->labelsize(font_.size);
        radio->callback(DialogCallbacks::button);
        widget = radio;
        break;
      }
      case kList: {
        auto* list = new ListBox(x, y, w, h);
        list->textsize(font_.size);
        list->format_char(0);  // file names starting with @ are names, not formatting
        list->when(FL_WHEN_CHANGED | FL_WHEN_NOT_CHANGED);
        list->callback(DialogCallbacks::list);
        widget = list;
        break;
      }
    }
    widget->user_data(reinterpret_cast<void*>(windowId(handle)));
    controls_.push_back(Control{handle, widget, kind});
  }
  end();

  // Place it by the owner's window when that is shown, inside that monitor in any case.
  RECT monitor = desktop().monitors().ofPointer();
  int x = monitor.left + (monitor.right - monitor.left - width) / 2;
  int y = monitor.top + (monitor.bottom - monitor.top - height) / 3;
  if (Fl_Window* owner = flWindowOf(view.parent)) {
    if (owner->shown()) {
      x = owner->x() + dialogUnitsX(view.x, font_);
      y = owner->y() + dialogUnitsY(view.y, font_);
      monitor = desktop().monitors().at(POINT{owner->x(), owner->y()});
    }
  }
  if (x + width > monitor.right) x = monitor.right - width;
  if (y + height > monitor.bottom) y = monitor.bottom - height;
  if (x < monitor.left) x = monitor.left;
  if (y < monitor.top) y = monitor.top;
  resize(x, y, width, height);
  set_modal();
  callback(onClose);
  xclass("quillmate");
  registerOwnWindow(dialog, this);
  sync(0);
  for (const Control& control : controls_) syncControl(control);
}

DialogFrame::~DialogFrame() { unregisterOwnWindow(this); }

DialogFrame::Control* DialogFrame::controlOf(HWND handle) {
  for (Control& control : controls_)
    if (control.handle == handle) return &control;
  return nullptr;
}

void DialogFrame::present() {
  show();
  // Without a window manager nobody gives a new window the focus; with one, the map may
  // still be on its way and the request fails harmlessly (the manager focuses it then).
  XSync(desktop().ui(), False);
  ErrorTrap trap(desktop().ui());
  XSetInputFocus(desktop().ui(), fl_xid(this), RevertToParent, CurrentTime);
  if (HWND focused = ownFocus()) {
    if (Control* control = controlOf(focused)) control->widget->take_focus();
  }
}

void DialogFrame::sync(HWND control) {
  if (control) {
    if (Control* c = controlOf(control)) syncControl(*c);
    return;
  }
  WindowView view = {};
  if (!windowView(dialog_, &view)) return;
  std::string caption = view.text ? view.text : "";
  if (caption != caption_) {
    caption_ = caption;
    copy_label(caption_.empty() ? " " : caption_.c_str());
  }
  if (HWND focused = ownFocus()) {
    Control* c = controlOf(focused);
    if (c && Fl::focus() != c->widget && shown()) c->widget->take_focus();
  }
}

void DialogFrame::syncControl(const Control& control) {
  ControlView view = {};
  if (!controlView(control.handle, &view)) return;
  syncing_ = true;
  Fl_Widget* widget = control.widget;
  if (view.enabled && !widget->active()) widget->activate();
  if (!view.enabled && widget->active()) widget->deactivate();
  switch (control.kind) {
    case kEdit:
    case kMultiEdit: {
      auto* input = static_cast<Fl_Input_*>(widget);
      std::string text = widgetText(view.text);
      input->maximum_size(view.textLimit > 0 && view.textLimit < 0x7FFFFFF0 ? view.textLimit : 0x7FFFFFF0);
      if (text != input->value()) {
        input->value(text.c_str());
        input->position(input->size());
      }
      break;
    }
    case kStatic:
    case kGroup:
      static_cast<Label*>(widget)->setText(view.text);
      break;
    case kPush:
    case kDefault:
      widget->copy_label(view.text ? view.text : "");
      break;
    case kCheck:
    case kRadio:
      widget->copy_label(view.text ? view.text : "");
      static_cast<Fl_Button*>(widget)->value(view.checked ? 1 : 0);
      break;
    case kList: {
      auto* list = static_cast<Fl_Hold_Browser*>(widget);
      bool same = list->size() == view.itemCount;
      for (int i = 0; same && i < view.itemCount; ++i) {
        const char* have = list->text(i + 1);
        const char* want = listItem(control.handle, i);
        same = have && want && std::strcmp(have, want) == 0;
      }
      if (!same) {
        list->clear();
        for (int i = 0; i < view.itemCount; ++i) {
          const char* item = listItem(control.handle, i);
          list->add(item ? item : "");
        }
      }
      if (list->value() != view.selection + 1) list->value(view.selection + 1);
      break;
    }
  }
  syncing_ = false;
}

int DialogFrame::handle(int event) {
  if (event == FL_SHORTCUT && (Fl::event_key() == FL_Enter || Fl::event_key() == FL_KP_Enter)) {
    userPressEnter(dialog_);
    return 1;
  }
  return Fl_Double_Window::handle(event);
}

void DialogFrame::onClose(Fl_Widget* widget, void*) {
  // Escape and the close box both cancel, as the core expects of every dialog.
  userCancel(static_cast<DialogFrame*>(widget)->dialog_);
}

}  // namespace platform::x11
