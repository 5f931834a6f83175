#include "platform/x11/message_box_frame.h"

#include "platform/backend_services.h"
#include "platform/messages.h"
#include "platform/x11/desktop.h"
#include "platform/x11/own_windows.h"
#include "platform/x11/screen_scale.h"
#include "platform/x11/window_font.h"
#include "platform/x11/x_error_trap.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/fl_draw.H>
#include <FL/x.H>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

namespace platform::x11 {

namespace {

struct ButtonSet {
  UINT type;
  int count;
  int results[3];
  const char* labels[3];
  int cancel;   // the answer of Escape and the close box; 0 for none
};

// style             buttons                                         Escape
constexpr ButtonSet kButtonSets[] = {
    {MB_OK, 1, {IDOK}, {"OK"}, IDOK},
    {MB_OKCANCEL, 2, {IDOK, IDCANCEL}, {"OK", "Cancel"}, IDCANCEL},
    {MB_ABORTRETRYIGNORE, 3, {IDABORT, IDRETRY, IDIGNORE}, {"&Abort", "&Retry", "&Ignore"}, 0},
    {MB_YESNOCANCEL, 3, {IDYES, IDNO, IDCANCEL}, {"&Yes", "&No", "Cancel"}, IDCANCEL},
    {MB_YESNO, 2, {IDYES, IDNO}, {"&Yes", "&No"}, 0},
    {MB_RETRYCANCEL, 2, {IDRETRY, IDCANCEL}, {"&Retry", "Cancel"}, IDCANCEL},
};

const ButtonSet& buttonsOf(UINT style) {
  for (const ButtonSet& set : kButtonSets)
    if (set.type == (style & MB_TYPEMASK)) return set;
  return kButtonSets[0];
}

int margin() { return scaled(14); }
int iconSize() { return scaled(32); }
int buttonWidth() { return scaled(80); }
int buttonHeight() { return scaled(28); }

// The sign beside the text: a blue circle with an "i" for information, and the like.
class Sign : public Fl_Widget {
 public:
  Sign(int x, int y, UINT icon) : Fl_Widget(x, y, iconSize(), iconSize()), icon_(icon) {}
  void draw() override {
    const char* mark = "i";
    Fl_Color colour = fl_rgb_color(40, 90, 200);
    if (icon_ == MB_ICONQUESTION) mark = "?";
    if (icon_ == MB_ICONEXCLAMATION) {
      mark = "!";
      colour = fl_rgb_color(220, 160, 0);
    }
    if (icon_ == MB_ICONHAND) {
      mark = "x";
      colour = fl_rgb_color(200, 40, 40);
    }
    fl_color(colour);
    fl_pie(x(), y(), w(), h(), 0, 360);
    fl_color(FL_WHITE);
    fl_font(FL_TIMES_BOLD, scaled(24));
    fl_draw(mark, x(), y(), w(), h(), FL_ALIGN_CENTER, nullptr, 0);
  }

 private:
  UINT icon_;
};

// The text, drawn as it stands: line breaks at LF (CR dropped), no symbols, no shortcuts.
class Text : public Fl_Widget {
 public:
  Text(int x, int y, int w, int h, const std::string& text) : Fl_Widget(x, y, w, h), text_(text) {}
  void draw() override {
    const WindowFont& font = systemFont();
    fl_font(font.face, font.size);
    fl_color(FL_FOREGROUND_COLOR);
    fl_draw(text_.c_str(), x(), y(), w(), h(),
            static_cast<Fl_Align>(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_WRAP), nullptr, 0);
  }

 private:
  std::string text_;
};

}  // namespace

MessageBoxFrame::MessageBoxFrame(int box, const char* text, const char* caption, UINT style)
    : Fl_Double_Window(0, 0, 100, 100), box_(box) {
  for (const char* p = text ? text : ""; *p; ++p)
    if (*p != '\r') text_ += *p;
  caption_ = caption && *caption ? caption : " ";
  const ButtonSet& buttons = buttonsOf(style);
  cancelResult_ = buttons.cancel;
  UINT icon = style & MB_ICONMASK;

  const WindowFont& font = systemFont();
  fl_font(font.face, font.size);
  const RECT monitor = desktop().monitors().ofPointer();
  const int monitorWidth = monitor.right - monitor.left;
  const int monitorHeight = monitor.bottom - monitor.top;
  int textWidth = monitorWidth / 2, textHeight = 0;
  fl_measure(text_.c_str(), textWidth, textHeight, 0);
  if (textHeight < font.height) textHeight = font.height;
  int textX = margin() + (icon ? iconSize() + margin() : 0);
  int buttonsWidth = buttons.count * buttonWidth() + (buttons.count - 1) * scaled(8);
  int width = textX + textWidth + margin();
  if (width < buttonsWidth + 2 * margin()) width = buttonsWidth + 2 * margin();
  int bodyHeight = textHeight > iconSize() ? textHeight : iconSize();
  int height = margin() + bodyHeight + margin() + buttonHeight() + margin();

  begin();
  if (icon) new Sign(margin(), margin(), icon);
  new Text(textX, margin() + (bodyHeight - textHeight) / 2, textWidth + 2, textHeight, text_);
  int defaultButton = (style & MB_DEFBUTTON3) ? 2 : (style & MB_DEFBUTTON2) ? 1 : 0;
  int x = (width - buttonsWidth) / 2, y = height - margin() - buttonHeight();
  Fl_Button* first = nullptr;
  for (int i = 0; i < buttons.count; ++i) {
    auto* button = new Fl_Button(x, y, buttonWidth(), buttonHeight(), buttons.labels[i]);
    button->labelsize(font.size);
    button->callback(onButton, reinterpret_cast<void*>(static_cast<intptr_t>(buttons.results[i])));
    if (i == defaultButton) {
      button->box(FL_ENGRAVED_BOX);
      button->shortcut(FL_Enter);
      first = button;
    }
    x += buttonWidth() + scaled(8);
  }
  end();
  if (first) first->take_focus();
  resize(monitor.left + (monitorWidth - width) / 2, monitor.top + (monitorHeight - height) / 3,
         width, height);
  label(caption_.c_str());
  set_modal();
  callback(onClose);
  xclass("quillmate");
  registerOwnWindow(0, this);
}

MessageBoxFrame::~MessageBoxFrame() { unregisterOwnWindow(this); }

void MessageBoxFrame::giveFocusBack(unsigned long window) {
  Display* ui = desktop().ui();
  if (!ui) return;
  ErrorTrap trap(ui);
  XSync(ui, False);
  Window root = DefaultRootWindow(ui);
  XEvent request = {};
  request.xclient.type = ClientMessage;
  request.xclient.window = window;
  request.xclient.message_type = XInternAtom(ui, "_NET_ACTIVE_WINDOW", False);
  request.xclient.format = 32;
  request.xclient.data.l[0] = 2;  // from a tool that acts for the user
  request.xclient.data.l[1] = CurrentTime;
  XSendEvent(ui, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
  XSetInputFocus(ui, window, RevertToParent, CurrentTime);
  XFlush(ui);
}

namespace {

// The window that has the keyboard focus, when it is another application's (not ours, not
// the root or none, where the focus follows the pointer).
Window foreignFocus(Display* display) {
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(display, &focus, &revert);
  if (focus == None || focus == PointerRoot || focus == DefaultRootWindow(display)) return 0;
  return fl_find(focus) ? 0 : focus;
}

// Asks the window manager not to give the window the focus when it maps (a user time of 0
// says no user action led to it) and to keep it above the others. A window manager that took
// the window iconic at its first map lets go of it first (withdrawn), then takes it afresh.
void showWithoutFocus(Display* display, Window window) {
  XWithdrawWindow(display, window, DefaultScreen(display));
  XSync(display, False);
  Atom userTime = XInternAtom(display, "_NET_WM_USER_TIME", False);
  long zero = 0;
  XChangeProperty(display, window, userTime, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&zero), 1);
  Atom state = XInternAtom(display, "_NET_WM_STATE", False);
  Atom above = XInternAtom(display, "_NET_WM_STATE_ABOVE", False);
  XChangeProperty(display, window, state, XA_ATOM, 32, PropModeAppend,
                  reinterpret_cast<unsigned char*>(&above), 1);
  XWMHints* hints = XGetWMHints(display, window);
  if (hints) {
    hints->flags |= StateHint;
    hints->initial_state = NormalState;
    XSetWMHints(display, window, hints);
    XFree(hints);
  }
  XMapRaised(display, window);
}

}  // namespace

void MessageBoxFrame::present() {
  Display* ui = desktop().ui();
  // While the user types in another application the box never takes the focus from it: it
  // shows on top and is answered with the mouse, or with the keyboard once the user goes to
  // it. The window is made iconic first (so no window manager focuses it at its first map),
  // then shown with the request not to focus it.
  returnFocus_ = foreignFocus(ui);
  if (returnFocus_) {
    iconize();
    XSync(ui, False);
    showWithoutFocus(ui, fl_xid(this));
    XSync(ui, False);
    return;
  }
  show();
  XSync(ui, False);
  ErrorTrap trap(ui);
  XSetInputFocus(ui, fl_xid(this), RevertToParent, CurrentTime);
}

void MessageBoxFrame::onButton(Fl_Widget* widget, void* result) {
  auto* frame = static_cast<MessageBoxFrame*>(widget->window());
  answerMessageBox(frame->box_, static_cast<int>(reinterpret_cast<intptr_t>(result)));
}

void MessageBoxFrame::onClose(Fl_Widget* widget, void*) {
  auto* frame = static_cast<MessageBoxFrame*>(widget);
  if (frame->cancelResult_) answerMessageBox(frame->box_, frame->cancelResult_);
}

}  // namespace platform::x11
