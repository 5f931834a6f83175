#include "platform/x11/message_box_frame.h"

#include "platform/backend_services.h"
#include "platform/messages.h"
#include "platform/x11/desktop.h"
#include "platform/x11/own_windows.h"
#include "platform/x11/window_font.h"
#include "platform/x11/x_error_trap.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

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

constexpr int kMargin = 14;
constexpr int kIconSize = 32;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 28;

// The sign beside the text: a blue circle with an "i" for information, and the like.
class Sign : public Fl_Widget {
 public:
  Sign(int x, int y, UINT icon) : Fl_Widget(x, y, kIconSize, kIconSize), icon_(icon) {}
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
    fl_font(FL_TIMES_BOLD, 24);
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
  int textWidth = desktop().screenWidth() / 2, textHeight = 0;
  fl_measure(text_.c_str(), textWidth, textHeight, 0);
  if (textHeight < font.height) textHeight = font.height;
  int textX = kMargin + (icon ? kIconSize + kMargin : 0);
  int buttonsWidth = buttons.count * kButtonWidth + (buttons.count - 1) * 8;
  int width = textX + textWidth + kMargin;
  if (width < buttonsWidth + 2 * kMargin) width = buttonsWidth + 2 * kMargin;
  int bodyHeight = textHeight > kIconSize ? textHeight : kIconSize;
  int height = kMargin + bodyHeight + kMargin + kButtonHeight + kMargin;

  begin();
  if (icon) new Sign(kMargin, kMargin, icon);
  new Text(textX, kMargin + (bodyHeight - textHeight) / 2, textWidth + 2, textHeight, text_);
  int defaultButton = (style & MB_DEFBUTTON3) ? 2 : (style & MB_DEFBUTTON2) ? 1 : 0;
  int x = (width - buttonsWidth) / 2, y = height - kMargin - kButtonHeight;
  Fl_Button* first = nullptr;
  for (int i = 0; i < buttons.count; ++i) {
    auto* button = new Fl_Button(x, y, kButtonWidth, kButtonHeight, buttons.labels[i]);
    button->labelsize(font.size);
    button->callback(onButton, reinterpret_cast<void*>(static_cast<intptr_t>(buttons.results[i])));
    if (i == defaultButton) {
      button->box(FL_ENGRAVED_BOX);
      button->shortcut(FL_Enter);
      first = button;
    }
    x += kButtonWidth + 8;
  }
  end();
  if (first) first->take_focus();
  resize((desktop().screenWidth() - width) / 2, (desktop().screenHeight() - height) / 3, width,
         height);
  label(caption_.c_str());
  set_modal();
  callback(onClose);
  xclass("quillmate");
  registerOwnWindow(0, this);
}

MessageBoxFrame::~MessageBoxFrame() { unregisterOwnWindow(this); }

void MessageBoxFrame::present() {
  show();
  XSync(desktop().ui(), False);
  ErrorTrap trap(desktop().ui());
  XSetInputFocus(desktop().ui(), fl_xid(this), RevertToParent, CurrentTime);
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
