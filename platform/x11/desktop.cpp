#include "platform/x11/desktop.h"

#include "platform/backend_services.h"
#include "platform/freedesktop/input_source.h"
#include "platform/x11/own_windows.h"
#include "platform/x11/screen_scale.h"
#include "platform/x11/virtual_keys.h"
#include "platform/x11/x11_backend.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>
#include <X11/Xatom.h>
#include <X11/XF86keysym.h>
#include <X11/XKBlib.h>
#include <X11/keysym.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <time.h>

namespace platform::x11 {

namespace {

constexpr const char* kHotkeyKeptNotice =
    "this X server switches virtual terminals on Control+Alt+F7, so the hotkey that selects an "
    "application never arrives; to free it for Quillmate: setxkbmap -option srvrkeys:none";

void onConnectionReadable(int fd, void*) { desktop().readConnection(fd); }

// Input in our own windows may start anything (a menu command, a click in the popup): the
// focus is read anew for whatever it leads to.
int onOwnWindowEvent(void* event, void*) {
  const int type = static_cast<const XEvent*>(event)->type;
  if (type == ButtonPress || type == ButtonRelease || type == KeyPress || type == FocusIn ||
      type == FocusOut)
    appWindows().focusMayHaveChanged();
  return 0;
}

// The server went away: nothing can be released any more, and Xlib must not be called again
// (nor by the exit handlers and destructors, which _exit skips). Each connection reports its
// loss: only the first is told and handled.
int onConnectionLost(Display*) {
  X11Backend& bd = x11Backend();
  if (bd.connectionLost) _exit(1);
  bd.connectionLost = true;
  std::fprintf(stderr, "quillmate: the connection to the X server was lost\n");
  if (bd.onConnectionLost) bd.onConnectionLost();
  std::fflush(nullptr);
  _exit(1);
}

// Our main window to the front, as a second start asked.
void bringMainWindowToFront(Display* ui) {
  Fl_Window* window = flWindowOf(mainWindow());
  if (window == nullptr || !window->shown()) return;
  Window xid = fl_xid(window);
  XMapRaised(ui, xid);
  // With a window manager, the request that activates a window (from a "pager", source 2,
  // which managers honour).
  XEvent event = {};
  event.xclient.type = ClientMessage;
  event.xclient.window = xid;
  event.xclient.message_type = XInternAtom(ui, "_NET_ACTIVE_WINDOW", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = 2;
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(ui, DefaultRootWindow(ui), False, SubstructureRedirectMask | SubstructureNotifyMask,
             &event);
  XFlush(ui);
}

// The address of the accessibility bus that its launcher publishes on the root window
// (AT_SPI_BUS), "" when there is none.
std::string accessibilityBusOfRoot(Display* display) {
  Atom atom = XInternAtom(display, "AT_SPI_BUS", True);
  if (atom == None) return "";
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  ErrorTrap trap(display);
  std::string address;
  if (XGetWindowProperty(display, DefaultRootWindow(display), atom, 0, 1024, False, XA_STRING,
                         &type, &format, &items, &after, &data) == Success &&
      data && format == 8)
    address.assign(reinterpret_cast<const char*>(data), items);
  if (data) XFree(data);
  return address;
}

}  // namespace

double secondsNow() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

void Desktop::announceInstance(const std::string& directory) {
  if (input_ && !beacon_.claim(input_, directory))
    std::fprintf(stderr, "quillmate: another start on this display will not find this one\n");
}

bool Desktop::openDisplays(char* why, int whySize) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    std::snprintf(why, whySize, "DISPLAY is not set: no X display to run on");
    return false;
  }
  input_ = XOpenDisplay(nullptr);
  if (!input_) {
    std::snprintf(why, whySize, "cannot open the X display \"%s\"", display);
    return false;
  }
  fl_open_display();
  ui_ = fl_display;
  x11Backend().screenScale = takeScreenScale(ui_);
  installErrorHandler(x11Backend().errorTraps);  // after FLTK, which sets handlers of its own
  XSetIOErrorHandler(onConnectionLost);
  return true;
}

bool Desktop::openForOwnWindows(char* why, int whySize) {
  if (input_) return true;
  if (!openDisplays(why, whySize)) return false;
  ownWindowsOnly_ = true;
  monitors_ = std::make_unique<Monitors>(input_);
  Fl::add_fd(ConnectionNumber(input_), FL_READ, onConnectionReadable);
  return true;
}

bool Desktop::open(char* why, int whySize) {
  if (input_) return true;
  if (!openDisplays(why, whySize)) return false;

  trace_ = std::getenv("QM_X11_TRACE") != nullptr;
  support_ = probeExtensions(input_, missing_, sizeof missing_);
  if (support_.xkb) {
    unsigned mapEvents = XkbNewKeyboardNotifyMask | XkbMapNotifyMask;
    XkbSelectEvents(input_, XkbUseCoreKbd, mapEvents, mapEvents);
    // The layout group changed (a key, a panel's switcher, another program's XkbLockGroup).
    XkbSelectEventDetails(input_, XkbUseCoreKbd, XkbStateNotify, XkbGroupStateMask,
                          XkbGroupStateMask);
    layout_.load(input_);
    hotkeyKept_ = hotkeySwitchesTerminals();
  }
  state_.synchronize(input_);
  injector_ = std::make_unique<Injector>(input_, layout_);
  injector_->setAvailable(support_.xtest);
  windows_ = std::make_unique<ForeignWindows>(input_);
  grabs_ = std::make_unique<KeyGrabs>(input_, layout_);
  monitors_ = std::make_unique<Monitors>(input_);
  // Nothing we type may go to a keyboard we hold: it is let go first.
  injector_->setBeforeSend([] {
    desktop().settlePopup();
    desktop().releaseHeldKeyboard();
  });

  // Without XTEST the keys are still observed (words are learned, the popup shows); only
  // the typing of completions is missing, as the message at start-up says.
  if (support_.record) {
    char reason[160] = "";
    recorder_.followFocus(true);
    if (!recorder_.start(input_, input_, support_.xtestOpcode, reason, sizeof reason)) {
      int used = 0;
      while (missing_[used]) ++used;
      std::snprintf(missing_ + used, sizeof missing_ - used, "%sRECORD: %s", used ? ", " : "",
                    reason);
    }
  }
  // FLTK's grabs (its menus) are ours too: only other clients' grabs make keys secret.
  if (recorder_.running()) recorder_.foreignGrab().addOwnClient(clientIdBase(ui_));
  Fl::add_system_handler(onOwnWindowEvent, nullptr);
  if (recorder_.running()) Fl::add_fd(recorder_.fd(), FL_READ, onConnectionReadable);
  Fl::add_fd(ConnectionNumber(input_), FL_READ, onConnectionReadable);
  // Password fields and carets of the applications that expose them, where the desktop's
  // accessibility bus runs; without it the program does without.
  accessibility_.setTrace(trace_);
  if (recorder_.running() && accessibility_.open(accessibilityBusOfRoot(input_).c_str())) {
    accessibilityFd_ = accessibility_.fd();
    Fl::add_fd(accessibilityFd_, FL_READ, onConnectionReadable);
  }
  return true;
}

void Desktop::close() {
  if (!input_) return;
  if (x11Backend().connectionLost) {
    input_ = nullptr;
    return;
  }
  if (grabs_) grabs_->releaseAll();
  if (injector_) injector_->releaseOwnKeys();
  if (trace_) std::fprintf(stderr, "quillmate: %d recorded events lost\n", recorder_.dropped());
  if (recorder_.running()) Fl::remove_fd(recorder_.fd());
  Fl::remove_fd(ConnectionNumber(input_));
  Fl::remove_system_handler(onOwnWindowEvent);
  recorder_.stop();
  if (accessibilityFd_ >= 0) Fl::remove_fd(accessibilityFd_);
  accessibilityFd_ = -1;
  accessibility_.close();
  layout_.release();
  grabs_.reset();
  monitors_.reset();
  windows_.reset();
  injector_.reset();
  beacon_.reset();
  XCloseDisplay(input_);
  input_ = nullptr;
}

void Desktop::setBackendNotices(const std::vector<std::string>& lines) {
  if (lines == extraNotices_) return;
  extraNotices_ = lines;
  presentation().noticesChanged();
}

std::vector<std::string> Desktop::notices() {
  std::vector<std::string> lines = extraNotices_;
  // On a Wayland session only the keys of X11 applications (XWayland's) reach us.
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if (wayland && *wayland && !ownWindowsOnly_)
    lines.push_back(std::string("this is a Wayland session, where Quillmate sees the keys of "
                                "X11 applications only; for every application, ") +
                    freedesktop::kHowToChooseInputSource);
  if (missing_[0]) lines.push_back(std::string("the X server lacks ") + missing_);
  if (hotkeyKept_) lines.push_back(kHotkeyKeptNotice);
  return lines;
}

bool Desktop::hotkeySwitchesTerminals() {
  unsigned f7 = layout_.keycodeOf(XK_F7);
  if (!f7) return false;
  for (int level = 1; level < 8; ++level)
    if (layout_.keysymAt(f7, 0, level) == XF86XK_Switch_VT_7) return true;
  return false;
}

void Desktop::reloadLayout() {
  if (!support_.xkb) return;
  layout_.load(input_);
  injector_->markStale();
  keyboardLayoutChanged();  // the keys from now on type by the new mapping
  // The server may keep the hotkey now, or have freed it (setxkbmap -option srvrkeys:none):
  // the notice follows, on standard error and in the main window.
  const bool kept = hotkeySwitchesTerminals();
  if (kept == hotkeyKept_) return;
  hotkeyKept_ = kept;
  if (kept) std::fprintf(stderr, "quillmate: %s\n", kHotkeyKeptNotice);
  else std::fprintf(stderr, "quillmate: Control+Alt+F7 reaches the applications again\n");
  presentation().noticesChanged();
}

void Desktop::readInputConnection() {
  if (!input_) return;
  while (XPending(input_)) {
    XEvent event;
    XNextEvent(input_, &event);
    if (beacon_.isActivation(event)) {
      bringMainWindowToFront(ui_);
    } else if (monitors_->takeEvent(event)) {
      // the monitors are read again when next asked
    } else if (event.type == ConfigureNotify || event.type == ReparentNotify ||
               event.type == GravityNotify) {
      appWindows().placeMayHaveChanged();   // a window we watch moved or changed its size
    } else if (event.type == MappingNotify) {
      XRefreshKeyboardMapping(&event.xmapping);
      if (event.xmapping.request != MappingPointer) reloadLayout();
    } else if (support_.xkb && event.type == support_.xkbEventBase) {
      int kind = reinterpret_cast<XkbAnyEvent*>(&event)->xkb_type;
      if (kind == XkbNewKeyboardNotify || kind == XkbMapNotify) reloadLayout();
      if (kind == XkbStateNotify &&
          (reinterpret_cast<XkbStateNotifyEvent*>(&event)->changed & XkbGroupStateMask))
        groupChanged_ = true;
    } else if (event.type == KeyPress || event.type == KeyRelease) {
      const XKeyEvent& key = event.xkey;
      GrabbedKey grabbed = {static_cast<uint8_t>(key.keycode), event.type == KeyPress,
                            static_cast<uint32_t>(key.time)};
      // A choice key's passive grab freezes the keyboard; a held keyboard or the hotkey
      // does not.
      if (grabbed.press && !grabs_->keyboardHeld() && !releasing_ &&
          !grabs_->isSelectKey(grabbed.keycode)) {
        frozen_ = true;
        frozenKey_ = grabbed;
        frozenSince_ = secondsNow();
      }
      if (trace_)
        std::fprintf(stderr, "quillmate: our grab got key %u %s at %u%s\n", grabbed.keycode,
                     grabbed.press ? "down" : "up", grabbed.time, frozen_ ? ", frozen" : "");
      if (grabbedCount_ == kGrabbedSize) {  // never matched: the oldest goes
        for (int i = 1; i < grabbedCount_; ++i) grabbed_[i - 1] = grabbed_[i];
        --grabbedCount_;
      }
      grabbed_[grabbedCount_++] = grabbed;
    }
  }
}

void Desktop::readAccessibilityBus() {
  if (accessibilityFd_ < 0) return;
  accessibility_.dispatch();
  if (accessibility_.isOpen()) return;
  Fl::remove_fd(accessibilityFd_);   // the bus went away
  accessibilityFd_ = -1;
}

void Desktop::readPending() {
  if (!input_) return;
  appWindows().eventsArrive();
  readInputConnection();
  // Before the keys: a focus event that came first is known when they are delivered.
  readAccessibilityBus();
  recorder_.drain();
}

void Desktop::readBuffered() {
  if (!input_) return;
  appWindows().eventsArrive();
  readDuringWait_ = false;
  if (XEventsQueued(input_, QueuedAlready) > 0) readInputConnection();
  if (accessibilityFd_ >= 0 && accessibility_.hasQueued()) readAccessibilityBus();
}

void Desktop::readConnection(int fd) {
  if (!input_) return;
  appWindows().eventsArrive();
  readDuringWait_ = true;
  if (fd == ConnectionNumber(input_)) readInputConnection();
  else if (fd == accessibilityFd_) readAccessibilityBus();
  else if (recorder_.running() && fd == recorder_.fd()) recorder_.drain();
}

void Desktop::readAfterWait() {
  if (!readDuringWait_) readPending();
  readDuringWait_ = false;
}

// Whether our grab took this recorded key from the application. A key that can have been
// grabbed and whose grabbed copy has not been read yet is looked for again after a round
// trip: the server sent that copy before it answers.
bool Desktop::takeGrabbed(const DeviceEvent& event) {
  const bool press = event.kind == DeviceEvent::KeyDown;
  for (int attempt = 0; attempt < 2; ++attempt) {
    for (int i = 0; i < grabbedCount_; ++i) {
      const GrabbedKey& g = grabbed_[i];
      if (g.keycode != event.code || g.press != press || g.time != event.time) continue;
      for (int j = i + 1; j < grabbedCount_; ++j) grabbed_[j - 1] = grabbed_[j];
      --grabbedCount_;
      return true;
    }
    const unsigned modifiers = takenModifiers((state_.key(vk::Control) & 0x80) != 0,
                                              (state_.key(vk::Menu) & 0x80) != 0);
    const bool mayBeGrabbed = grabs_->keyboardHeld() || grabs_->isSelectKey(event.code) ||
                              (grabs_->choiceKeysMayHoldEvents() && press &&
                               grabs_->isChoiceKey(event.code, modifiers));
    if (!mayBeGrabbed || attempt == 1) break;
    XSync(input_, False);
    readInputConnection();
  }
  return false;
}

void Desktop::passOnGrabbed(const DeviceEvent& event) {
  const bool press = event.kind == DeviceEvent::KeyDown;
  if (!grabs_->keyboardHeld()) {
    injector_->key(event.code, press);
    return;
  }
  if (passedCount_ < kPassedSize) passed_[passedCount_++] = {event.code, press, event.time};
}

void Desktop::thawKeyboard() {
  if (!frozen_) return;
  if (trace_) std::fprintf(stderr, "quillmate: the keyboard thaws, the key goes on\n");
  frozen_ = false;
  grabs_->replayFrozen();
  replayedKeycode_ = frozenKey_.keycode;
}

bool Desktop::deliverRecordedEvents() {
  bool any = false;
  if (groupChanged_) {
    // The keys now type another layout's characters: the entries' letters would type
    // something else, so the popup closes, as at a key that switches the group.
    groupChanged_ = false;
    any = true;
    if (popupWidth_ > 0) dismissPopup();
  }
  DeviceEvent event;
  while (recorder_.pop(event)) {
    any = true;
    if (event.kind == DeviceEvent::FocusLeft || event.kind == DeviceEvent::WindowGone) {
      followFocusChange(event);
      continue;
    }
    if (event.kind == DeviceEvent::ButtonDown) {
      bool inside = event.rootX >= popupX_ && event.rootX < popupX_ + popupWidth_ &&
                    event.rootY >= popupY_ && event.rootY < popupY_ + popupHeight_;
      if (popupWidth_ > 0 && !inside) dismissPopup();
      continue;
    }
    if (static_cast<int>(event.code) == replayedKeycode_) {
      replayedKeycode_ = -1;
      // The server's replay of a thawed key, recorded a second time: the hook had it.
      if (event.kind == DeviceEvent::KeyDown && event.time == frozenKey_.time && !event.ours)
        continue;
    }
    KeyMessage message = state_.apply(event);
    if (trace_)
      std::fprintf(stderr, "quillmate: key %u %s vk 0x%02X lParam 0x%08X%s\n", event.code,
                   event.kind == DeviceEvent::KeyDown ? "down" : "up", message.virtualKey,
                   message.lParam, event.ours ? " (ours)" : "");
    if (event.ours) continue;  // typed by us: the hook never sees it
    // Each recorded key carries the layout group it was typed under, in the server's order,
    // whatever changed it (a key, a panel's switcher, XkbLockGroup): a word whose keys were
    // typed under two groups is no word.
    const int group = (event.state >> 13) & 3;
    if (group != deliveredGroup_) {
      deliveredGroup_ = group;
      keyboardLayoutChanged();
    }
    injector_->noteUserKey(event.code, event.kind == DeviceEvent::KeyDown);
    const bool grabbed = takeGrabbed(event);
    const bool activating = grabbed && frozen_ && event.kind == DeviceEvent::KeyDown &&
                            event.code == frozenKey_.keycode && event.time == frozenKey_.time;
    const unsigned virtualKey = message.virtualKey ? message.virtualKey : vk::Unnamed;
    keyUnderForeignGrab_ = event.underForeignGrab;
    const bool discarded =
        deliverKeyEvent(virtualKey, static_cast<LPARAM>(message.lParam), !grabbed);
    keyUnderForeignGrab_ = false;
    if (trace_ && grabbed)
      std::fprintf(stderr, "quillmate: grabbed%s, %s\n", activating ? " (froze the keyboard)" : "",
                   discarded ? "taken" : "let go");
    const bool hotkey = grabbed && grabs_->isSelectKey(event.code);
    if (hotkey) hotkeyHeld_ = event.kind == DeviceEvent::KeyDown;
    // The hotkey never goes on, nor what its grab brings while F7 is held (the releases of
    // Control and Alt): typed now they would come back to the grab, and the server's key
    // state, which applications read with every key, has them released already.
    if (!grabbed || hotkey || hotkeyHeld_) continue;
    if (activating) {
      frozen_ = false;
      // A choice: the keyboard stays ours until the completion is typed, so that the keys
      // typed meanwhile come after it. Anything else goes on as if never grabbed.
      // (Should the keyboard not be had, holdKeyboard lets the keys after it go on.)
      if (discarded) {
        grabs_->holdKeyboard();
      } else {
        frozen_ = true;
        thawKeyboard();
      }
      continue;
    }
    if (!discarded) passOnGrabbed(event);
  }
  return any;
}

void Desktop::setPopupRect(int x, int y, int width, int height) {
  popupX_ = x;
  popupY_ = y;
  popupWidth_ = width;
  popupHeight_ = height;
}

// The focus window we follow lost the focus, or is gone, at this place among the keys:
// those after it are the next window's, which is asked of the server when first needed.
void Desktop::followFocusChange(const DeviceEvent& event) {
  if (!focusWatched_ || event.window != focusWatched_) return;
  // A keyboard grab (ours at a choice, another client's menu) moves no focus.
  if (event.kind == DeviceEvent::FocusLeft &&
      (event.mode == NotifyGrab || event.mode == NotifyUngrab))
    return;
  appWindows().focusMayHaveChanged();
  // The focus left the application's window (not for a window inside it): no popup for it.
  const bool left = event.kind == DeviceEvent::WindowGone ||
                    (event.detail != NotifyInferior && event.detail != NotifyPointer);
  if (left && popupWidth_ > 0) dismissPopup();
}

void Desktop::watchFocus(Window window) {
  if (window == focusWatched_) return;
  const Window previous = focusWatched_;
  focusWatched_ = window;
  // Its FocusOut and DestroyNotify come to us, and so into the recorded stream.
  selectWatched(previous);
  selectWatched(window);
}

void Desktop::watchPlace(Window window) {
  if (window == placeWatched_) return;
  const Window previous = placeWatched_;
  placeWatched_ = window;
  selectWatched(previous);
  selectWatched(window);
}

void Desktop::selectWatched(Window window) {
  if (!window) return;
  long mask = NoEventMask;
  if (window == focusWatched_) mask |= FocusChangeMask | StructureNotifyMask;
  if (window == placeWatched_) mask |= StructureNotifyMask;
  ErrorsIgnored ignored(input_);  // the window may be gone already
  XSelectInput(input_, window, mask);
}

void Desktop::setTakenKeys(const TakenKeys& keys) {
  // Keys are taken from the applications only when they can be observed.
  if (!input_ || !recorder_.running()) return;
  bool choosing = false;
  for (int i = 0; i < keys.count; ++i) choosing |= keys.rows[i].use == KeyUse::ChooseEntry;
  // The popup has closed, perhaps to open again at once: its grabs wait for that.
  if (closing_ && !choosing) {
    keysAfterClose_ = keys;
    return;
  }
  takenNow_ = keys;
  unsigned locks = 0;
  if (choosing) {
    // The locks as the server has them now; a lock key pressed while the popup is open closes
    // it, so they hold while the grabs do. The last key recorded tells them unless it was a
    // modifier or a lock itself.
    const unsigned lockMask = LockMask | layout_.numLockMask();
    if (!state_.modifiersNow(lockMask, locks)) {
      XkbStateRec state = {};
      if (XkbGetState(input_, XkbUseCoreKbd, &state) == Success) locks = state.mods & lockMask;
    }
  }
  // A key our grabs took before the server dropped them is known by its grabbed copy, which
  // the server sends before it answers any later request (see takeGrabbed).
  grabs_->take(keys, locks);
}

bool Desktop::popupOpened(unsigned long window, int x, int y, int width, int height) {
  if (closing_ && window && window == closingPopup_) {
    // Still mapped: it stays so, drawn anew in place, moved only when its place changed.
    closing_ = false;
    closingPopup_ = 0;
    const bool resized = width != shownWidth_ || height != shownHeight_;
    if (resized || x != shownX_ || y != shownY_)
      XMoveResizeWindow(input_, window, x, y, static_cast<unsigned>(width),
                        static_cast<unsigned>(height));
    shownX_ = x, shownY_ = y, shownWidth_ = width, shownHeight_ = height;
    flushConnection(input_, inputFlushedUpTo_);
    return !resized;
  }
  settlePopup();
  shownX_ = x, shownY_ = y, shownWidth_ = width, shownHeight_ = height;
  // Placed and shown through the connection that set the grabs of the keys that choose
  // (setTakenKeys, just before): the server takes the grabs before the user can see the
  // popup, with no round trip.
  if (!window) {
    XSync(input_, False);  // the window is still to be made on FLTK's connection
    return false;
  }
  XMoveResizeWindow(input_, window, x, y, static_cast<unsigned>(width),
                    static_cast<unsigned>(height));
  XMapRaised(input_, window);
  flushConnection(input_, inputFlushedUpTo_);
  return false;
}

void Desktop::popupClosed(unsigned long window) {
  settlePopup();
  closing_ = true;
  closingPopup_ = window;
  // Unless the program says otherwise meanwhile, the keys that select stay and those that
  // choose go.
  keysAfterClose_ = {};
  for (int i = 0; i < takenNow_.count; ++i)
    if (takenNow_.rows[i].use != KeyUse::ChooseEntry)
      keysAfterClose_.rows[keysAfterClose_.count++] = takenNow_.rows[i];
}

void Desktop::settlePopup() {
  if (!closing_ || !input_) return;
  closing_ = false;
  // The keys that chose go now (the table as it was handed over after the close).
  takenNow_ = keysAfterClose_;
  if (recorder_.running()) grabs_->take(keysAfterClose_, 0);
  // Unmapped on the connection that maps it, so that a close and the next open keep their
  // order.
  if (closingPopup_) XUnmapWindow(input_, closingPopup_);
  closingPopup_ = 0;
  flushConnection(input_, inputFlushedUpTo_);
}

void Desktop::releaseHeldKeyboard() {
  if (!grabs_ || !grabs_->keyboardHeld()) return;
  grabs_->releaseKeyboard();
  releasing_ = true;
  XSync(input_, False);
  readInputConnection();
  releasing_ = false;
  for (int i = 0; i < passedCount_; ++i) injector_->key(passed_[i].keycode, passed_[i].press);
  if (passedCount_ > 0) flush();
  passedCount_ = 0;
}

void Desktop::flushConnection(Display* display, unsigned long& flushedUpTo) {
  if (!display || NextRequest(display) == flushedUpTo) return;
  XFlush(display);
  flushedUpTo = NextRequest(display);
}

void Desktop::flush() {
  flushConnection(input_, inputFlushedUpTo_);
  flushConnection(ui_, uiFlushedUpTo_);
}

}  // namespace platform::x11
