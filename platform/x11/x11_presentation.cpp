#include "platform/x11/x11_presentation.h"

#include "platform/backend_services.h"
#include "platform/x11/desktop.h"
#include "platform/x11/dialog_frame.h"
#include "platform/x11/main_frame.h"
#include "platform/x11/message_box_frame.h"
#include "platform/x11/own_windows.h"
#include "platform/x11/popup_window.h"
#include "platform/x11/screen_scale.h"
#include "platform/x11/window_font.h"

#include <FL/Fl.H>
#include <FL/fl_ask.H>
#include <FL/fl_draw.H>

#include <vector>

namespace platform::x11 {

namespace {

template <class Frame, class Key, class Get>
Frame* find(std::vector<Frame*>& frames, Key key, Get get) {
  for (Frame* frame : frames)
    if (get(frame) == key) return frame;
  return nullptr;
}

void closeFrame(Fl_Window* frame) {
  frame->hide();
  unregisterOwnWindow(frame);
  // Deleted once FLTK has left any callback of the window.
  Fl::delete_widget(frame);
}

template <class Frame>
void removeFrame(std::vector<Frame*>& frames, Frame* frame) {
  for (size_t i = 0; i < frames.size(); ++i) {
    if (frames[i] != frame) continue;
    frames.erase(frames.begin() + static_cast<long>(i));
    break;
  }
  closeFrame(frame);
}

}  // namespace

MainFrame* X11Presentation::mainFrameOf(HWND window) {
  return find(mainFrames_, window, [](MainFrame* f) { return f->window(); });
}
DialogFrame* X11Presentation::dialogFrameOf(HWND dialog) {
  return find(dialogFrames_, dialog, [](DialogFrame* f) { return f->dialog(); });
}

// Our windows open on the monitor that holds the pointer, where the user is.
SIZE X11Presentation::screenSize() {
  if (!desktop().isOpen()) return SIZE{0, 0};
  const RECT monitor = desktop().monitors().ofPointer();
  return SIZE{monitor.right - monitor.left, monitor.bottom - monitor.top};
}

RECT X11Presentation::monitorAt(POINT point) {
  if (!desktop().isOpen()) return RECT{0, 0, 0, 0};
  return desktop().monitors().at(point);
}

SIZE X11Presentation::textExtent(const char* text, int length) {
  const WindowFont& font = systemFont();
  fl_font(font.face, font.size);
  double width = length > 0 ? fl_width(text, length) : 0;
  return SIZE{static_cast<int>(width + 0.999), font.height};
}

void X11Presentation::noticesChanged() {
  for (MainFrame* frame : mainFrames_) frame->showNotices();
}

void X11Presentation::closeWindows() {
  while (!boxFrames_.empty()) removeFrame(boxFrames_, boxFrames_.back());
  while (!dialogFrames_.empty()) removeFrame(dialogFrames_, dialogFrames_.back());
  while (!mainFrames_.empty()) removeFrame(mainFrames_, mainFrames_.back());
  if (popup_) closeFrame(popup_);
  popup_ = nullptr;
}

void X11Presentation::windowCreated(HWND window) {
  if (!mainFrameOf(window)) mainFrames_.push_back(new MainFrame(window));
}

void X11Presentation::windowChanged(HWND window) {
  if (MainFrame* frame = mainFrameOf(window)) frame->update();
}

void X11Presentation::windowPainted(HWND window) {
  if (MainFrame* frame = mainFrameOf(window)) frame->painted();
}

void X11Presentation::windowDestroyed(HWND window) {
  if (MainFrame* frame = mainFrameOf(window)) removeFrame(mainFrames_, frame);
}

void X11Presentation::popupOpened(HMENU menu, int x, int y, UINT flags, HWND) {
  if (!popup_) popup_ = new PopupWindow();
  popup_->open(menu, x, y, popupArea(x, y, flags));
}

void X11Presentation::popupClosed() {
  if (popup_) popup_->close();
}

void X11Presentation::messageBoxOpened(int box, HWND, const char* text, const char* caption,
                                       UINT style) {
  auto* frame = new MessageBoxFrame(box, text, caption, style);
  // A box shown while another is open goes below it (with room for a title bar), so that
  // neither hides the other.
  const int kGap = scaled(40);
  int y = frame->y();
  for (bool moved = true; moved;) {
    moved = false;
    for (const MessageBoxFrame* open : boxFrames_) {
      const bool overlaps = frame->x() < open->x() + open->w() && open->x() < frame->x() + frame->w() &&
                            y < open->y() + open->h() + kGap && open->y() < y + frame->h() + kGap;
      if (!overlaps) continue;
      y = open->y() + open->h() + kGap;
      moved = true;
    }
  }
  frame->position(frame->x(), y);
  boxFrames_.push_back(frame);
  frame->present();
}

void X11Presentation::messageBoxClosed(int box) {
  MessageBoxFrame* frame = find(boxFrames_, box, [](MessageBoxFrame* f) { return f->box(); });
  if (!frame) return;
  const unsigned long returnFocus = frame->returnFocus();
  removeFrame(boxFrames_, frame);
  // Gone, the box gives the focus back to the application it came over.
  if (returnFocus) MessageBoxFrame::giveFocusBack(returnFocus);
}

void X11Presentation::dialogOpened(HWND dialog) {
  if (dialogFrameOf(dialog)) return;
  auto* frame = new DialogFrame(dialog);
  dialogFrames_.push_back(frame);
  frame->present();
}

void X11Presentation::dialogChanged(HWND dialog, HWND control) {
  if (DialogFrame* frame = dialogFrameOf(dialog)) frame->sync(control);
}

void X11Presentation::dialogClosed(HWND dialog, int) {
  if (DialogFrame* frame = dialogFrameOf(dialog)) removeFrame(dialogFrames_, frame);
}

void X11Presentation::beep(UINT) { fl_beep(); }

}  // namespace platform::x11
