#include "platform/x11/desktop.h"

#include "platform/backend_services.h"
#include "platform/x11/x_error_trap.h"

#include <FL/Fl.H>
#include <FL/x.H>
#include <X11/XF86keysym.h>
#include <X11/XKBlib.h>
#include <X11/keysym.h>

#include <cstdio>
#include <cstdlib>

namespace platform::x11 {

namespace {

void onConnectionReadable(int, void*) { desktop().readPending(); }

bool connectionLost = false;

// The server went away: nothing can be released any more, and Xlib must not be called again.
int onConnectionLost(Display*) {
  connectionLost = true;
  std::fprintf(stderr, "quillmate: the connection to the X server was lost\n");
  std::exit(1);
}

}  // namespace

Desktop& desktop() {
  static Desktop d;
  return d;
}

bool Desktop::open(char* why, int whySize) {
  if (input_) return true;
  input_ = XOpenDisplay(nullptr);
  if (!input_) {
    std::snprintf(why, whySize, "cannot open the X display \"%s\"", XDisplayName(nullptr));
    return false;
  }
  fl_open_display();
  ui_ = fl_display;
  installErrorHandler();  // after FLTK, which sets handlers of its own
  XSetIOErrorHandler(onConnectionLost);

  trace_ = std::getenv("QM_X11_TRACE") != nullptr;
  support_ = probeExtensions(input_, missing_, sizeof missing_);
  if (support_.xkb) {
    unsigned mapEvents = XkbNewKeyboardNotifyMask | XkbMapNotifyMask;
    XkbSelectEvents(input_, XkbUseCoreKbd, mapEvents, mapEvents);
    layout_.load(input_);
  }
  state_.synchronize(input_);
  injector_ = std::make_unique<Injector>(input_, layout_);
  injector_->setAvailable(support_.xtest);
  windows_ = std::make_unique<ForeignWindows>(input_);
  grab_ = std::make_unique<KeyboardGrab>(input_);

  // Without XTEST the keys are still observed (words are learned, the popup shows); only
  // the typing of completions is missing, as the message at start-up says.
  if (support_.record) {
    char reason[160] = "";
    if (!recorder_.start(input_, input_, support_.xtestOpcode, reason, sizeof reason)) {
      int used = 0;
      while (missing_[used]) ++used;
      std::snprintf(missing_ + used, sizeof missing_ - used, "%sRECORD: %s", used ? ", " : "",
                    reason);
    }
  }
  if (recorder_.running()) Fl::add_fd(recorder_.fd(), FL_READ, onConnectionReadable);
  Fl::add_fd(ConnectionNumber(input_), FL_READ, onConnectionReadable);
  return true;
}

void Desktop::close() {
  if (!input_) return;
  if (connectionLost) {
    input_ = nullptr;
    return;
  }
  if (grab_) grab_->release();
  if (injector_) injector_->releaseOwnKeys();
  if (recorder_.running()) Fl::remove_fd(recorder_.fd());
  Fl::remove_fd(ConnectionNumber(input_));
  recorder_.stop();
  layout_.release();
  grab_.reset();
  windows_.reset();
  injector_.reset();
  XCloseDisplay(input_);
  input_ = nullptr;
  passedCount_ = 0;
  popupWidth_ = 0;
}

bool Desktop::hotkeySwitchesTerminals() {
  unsigned f7 = layout_.keycodeOf(XK_F7);
  if (!f7) return false;
  for (int level = 1; level < 8; ++level)
    if (layout_.keysymAt(f7, 0, level) == XF86XK_Switch_VT_7) return true;
  return false;
}

int Desktop::screenWidth() const {
  Display* d = ui_ ? ui_ : input_;
  return d ? DisplayWidth(d, DefaultScreen(d)) : 0;
}

int Desktop::screenHeight() const {
  Display* d = ui_ ? ui_ : input_;
  return d ? DisplayHeight(d, DefaultScreen(d)) : 0;
}

void Desktop::reloadLayout() {
  if (!support_.xkb) return;
  layout_.load(input_);
  injector_->markStale();
}

void Desktop::readPending() {
  if (!input_) return;
  while (XPending(input_)) {
    XEvent event;
    XNextEvent(input_, &event);
    if (event.type == MappingNotify) {
      XRefreshKeyboardMapping(&event.xmapping);
      if (event.xmapping.request != MappingPointer) reloadLayout();
    } else if (support_.xkb && event.type == support_.xkbEventBase) {
      int kind = reinterpret_cast<XkbAnyEvent*>(&event)->xkb_type;
      if (kind == XkbNewKeyboardNotify || kind == XkbMapNotify) reloadLayout();
    }
    // Key events that the grab brings are dropped here: the hook gets them from RECORD.
  }
  recorder_.drain();
}

bool Desktop::deliverRecordedEvents() {
  bool any = false;
  DeviceEvent event;
  while (recorder_.pop(event)) {
    any = true;
    if (event.kind == DeviceEvent::ButtonDown) {
      bool inside = event.rootX >= popupX_ && event.rootX < popupX_ + popupWidth_ &&
                    event.rootY >= popupY_ && event.rootY < popupY_ + popupHeight_;
      if (popupWidth_ > 0 && !inside) dismissPopup();
      continue;
    }
    KeyMessage message = state_.apply(event);
    if (trace_)
      std::fprintf(stderr, "quillmate: key %u %s vk 0x%02X lParam 0x%08X%s\n", event.code,
                   event.kind == DeviceEvent::KeyDown ? "down" : "up", message.virtualKey,
                   message.lParam, event.ours ? " (ours)" : "");
    if (event.ours) continue;  // typed by us: the hook never sees it
    injector_->markStale();
    if (!message.virtualKey) continue;  // a key our virtual keys have no name for
    bool discarded = deliverKeyEvent(message.virtualKey, static_cast<LPARAM>(message.lParam));
    if (!discarded && grab_->held() && passedCount_ < kHeldBackSize)
      passed_[passedCount_++] = {event.code, event.kind == DeviceEvent::KeyDown};
  }
  return any;
}

void Desktop::setPopupRect(int x, int y, int width, int height) {
  popupX_ = x;
  popupY_ = y;
  popupWidth_ = width;
  popupHeight_ = height;
}

void Desktop::releaseGrab() {
  grab_->release();
  for (int i = 0; i < passedCount_; ++i) injector_->key(passed_[i].keycode, passed_[i].press);
  passedCount_ = 0;
}

void Desktop::resetInput() {
  if (!input_) return;
  grab_->release();
  injector_->releaseOwnKeys();
  injector_->reset();
  passedCount_ = 0;
  setPopupRect(0, 0, 0, 0);
  DeviceEvent dropped;
  while (recorder_.pop(dropped)) {
  }
  state_.synchronize(input_);
}

void Desktop::flush() {
  if (input_) XFlush(input_);
  if (ui_) XFlush(ui_);
}

}  // namespace platform::x11
