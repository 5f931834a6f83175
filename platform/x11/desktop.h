// File: platform/x11/desktop.h
// The X11 desktop as the backend holds it: the connections (FLTK's for our own windows, one
// "input" connection for everything global, RECORD's data connection) and one object per
// concern over them. Kept in the backend's record (x11_backend.h); opened once by main() before
// the program runs, closed when it ends. Start reading at open() and deliverRecordedEvents().
#pragma once

#include "platform/types.h"
#include "platform/freedesktop/accessibility_bus.h"
#include "platform/x11/extension_probe.h"
#include "platform/x11/foreign_windows.h"
#include "platform/x11/instance_beacon.h"
#include "platform/x11/key_injector.h"
#include "platform/x11/key_recorder.h"
#include "platform/x11/key_grabs.h"
#include "platform/x11/keyboard_layout.h"
#include "platform/x11/keyboard_state.h"
#include "platform/x11/monitors.h"

#include <X11/Xlib.h>

#include <memory>
#include <string>
#include <vector>

namespace platform::x11 {

class Desktop {
 public:
  Desktop() = default;
  ~Desktop() { close(); }
  Desktop(const Desktop&) = delete;
  Desktop& operator=(const Desktop&) = delete;

  // Opens FLTK's display and the input connection, probes the extensions, reads the layout
  // and the keys held, and starts recording. Returns false with `why` when there is no X
  // display at all. A missing extension does not fail here: `hookAvailable()` then says
  // whether keys can be observed, and `missing()` names what is missing.
  bool open(char* why, int whySize);

  // Opens only what our own windows need: FLTK's display and the input connection (the
  // monitors, the selection a second start looks for). Nothing is recorded, typed or
  // grabbed: for a backend that has the keys from elsewhere (an input method).
  bool openForOwnWindows(char* why, int whySize);
  // The lines that backend adds to notices() from now on; the main window follows.
  void setBackendNotices(const std::vector<std::string>& lines);
  const std::vector<std::string>& backendNotices() const { return extraNotices_; }

  // Lets go of everything: the key grabs, keys we hold pressed, the recording, the
  // connections. Safe to call twice; runs at exit too. What it kept besides goes with the
  // object, which the backend's record makes anew (closeX11Backend).
  void close();

  bool isOpen() const { return input_ != nullptr; }
  bool hookAvailable() const { return recorder_.running() && layout_.loaded(); }
  const char* missing() const { return missing_; }

  // What the user should know about this server: a missing extension, a hotkey the server
  // keeps for itself and how to free it. One line each, for standard error and the main
  // window; empty when all is well.
  std::vector<std::string> notices();

  // Whether the server takes Control+Alt+F7 for itself (a switch of virtual terminals, as
  // the server's keymap tells): then the hotkey never reaches any client, us included.
  bool hotkeySwitchesTerminals();

  Display* input() const { return input_; }
  Display* ui() const { return ui_; }
  // The monitors of the screen (one: the whole screen).
  Monitors& monitors() { return *monitors_; }

  KeyboardLayout& layout() { return layout_; }
  KeyboardState& keyboard() { return state_; }
  Injector& injector() { return *injector_; }
  ForeignWindows& windows() { return *windows_; }
  KeyGrabs& grabs() { return *grabs_; }
  KeyRecorder& recorder() { return recorder_; }
  // The accessibility bus, where one runs (isOpen() says so).
  freedesktop::AccessibilityBus& accessibility() { return accessibility_; }

  // Reads what the input connection has (a changed keyboard mapping is read again; the key
  // events our grabs bring are noted, so that the hook, which has every key from RECORD,
  // knows which of them the application did not get) and what the recording has, without
  // blocking.
  void readPending();

  // The program is about to wait: what Xlib has already read from the input connection (while
  // waiting for a reply) is taken in, as readPending would, without asking the socket;
  // whatever waits in a socket wakes the wait at once.
  void readBuffered();
  // One of our connections became readable during the wait: only that one is read (the
  // recording's data, the input connection or the accessibility bus).
  void readConnection(int fd);
  // The wait ended: a connection read while it lasted has been read already; the rest are
  // read as readPending does when none was.
  void readAfterWait();

  // Inside the hook: whether the key being delivered was typed while another client held
  // the keyboard (as the recording tells, in order with the keys).
  bool keyUnderForeignGrab() const { return keyUnderForeignGrab_; }

  // Hands every queued recorded event on: key events of others to the hook chain (our own
  // injected keys only update the keyboard state), a click beside the open popup dismisses
  // it. A key no grab of ours took has reached the application already, and the hook is told
  // so; a grabbed key the hook lets go is given to the application. Returns whether
  // anything was delivered.
  bool deliverRecordedEvents();

  // A choice key froze the keyboard and its recorded copy has not come within a while (the
  // recording lost it): the key goes on to the application and the keyboard thaws.
  bool keyboardFrozen() const { return frozen_; }
  double frozenSince() const { return frozenSince_; }   // secondsNow() when it froze
  void thawKeyboard();

  // Follows the focus at `window` from now on (0: at none, as under PointerRoot): its
  // FocusOut and DestroyNotify reach the recorded stream. Select before the focus is read
  // again, so that no change is missed.
  void watchFocus(Window window);
  Window watchedFocus() const { return focusWatched_; }
  // Follows the moves and size of the focused application's top-level window from now on:
  // its structure events (and the window manager's for a move of its frame) tell
  // X11AppWindows that its place is to be read again.
  void watchPlace(Window window);

  // The popup's rectangle on the screen, to tell a click inside it from one beside it;
  // width 0 when no popup is shown.
  void setPopupRect(int x, int y, int width, int height);

  // The keys the program takes from now on (platform/taken_keys.h) are grabbed, those no
  // longer in the table let go; nothing is taken while keys cannot be observed. The keys
  // that choose come in before the popup opens and go after it has closed.
  void setTakenKeys(const TakenKeys& keys);

  // The popup opens or closes. On open, `window` (0 before it exists) is placed at (x, y,
  // width, height) and mapped after the grabs of the keys that choose, on the same
  // connection; on close it is unmapped there. A close is carried out only when the program
  // next waits or types (settlePopup): a popup that opens again before that (a key typed
  // at the popup, the next prefix still matching) stays mapped, is moved only where it must
  // be, and keeps the grabs of the letters that still choose. Returns whether it stayed
  // mapped at its size, what it showed still on the screen; a window mapped or resized anew
  // is exposed by the server, which asks for its drawing.
  bool popupOpened(unsigned long window, int x, int y, int width, int height);
  void popupClosed(unsigned long window);
  // Carries out a close that is still to be done: the popup unmapped, the keys that chose
  // let go. Runs whenever the program waits, and before we type anything.
  void settlePopup();

  // Lets go of the keyboard held since a choice, then types the keys that the hook let
  // through while it was held, in order. Runs before we type anything and whenever the
  // program waits without an open popup.
  void releaseHeldKeyboard();

  // Flushes both of our connections, so that requests reach the server before we sleep. A
  // connection with no request since its last flush is left alone (each flush also reads).
  void flush();

  // Another start for `directory` on this display brings our main window to the front from
  // now on (instance_beacon.h).
  void announceInstance(const std::string& directory);

 private:
  bool openDisplays(char* why, int whySize);
  void reloadLayout();
  void readInputConnection();
  void readAccessibilityBus();
  bool takeGrabbed(const DeviceEvent& event);
  void passOnGrabbed(const DeviceEvent& event);
  void flushConnection(Display* display, unsigned long& flushedUpTo);

  Display* ui_ = nullptr;
  Display* input_ = nullptr;
  ExtensionSupport support_;
  char missing_[256] = "";
  std::vector<std::string> extraNotices_;
  bool ownWindowsOnly_ = false;   // opened by openForOwnWindows
  KeyboardLayout layout_;
  KeyboardState state_{layout_};
  KeyRecorder recorder_;
  freedesktop::AccessibilityBus accessibility_;
  int accessibilityFd_ = -1;
  std::unique_ptr<Injector> injector_;
  std::unique_ptr<ForeignWindows> windows_;
  std::unique_ptr<KeyGrabs> grabs_;
  InstanceBeacon beacon_;
  std::unique_ptr<Monitors> monitors_;

  unsigned long inputFlushedUpTo_ = 0, uiFlushedUpTo_ = 0;   // NextRequest at the last flush
  bool readDuringWait_ = false;   // a connection's callback read it during this wait
  bool keyUnderForeignGrab_ = false;
  bool trace_ = false;   // QM_X11_TRACE set: every recorded key is printed to stderr
  int popupX_ = 0, popupY_ = 0, popupWidth_ = 0, popupHeight_ = 0;

  // Key events our grabs brought to the input connection, not yet matched with their
  // recorded copies (keycode, press or release, server time identify one).
  struct GrabbedKey {
    uint8_t keycode;
    bool press;
    uint32_t time;
  };
  static constexpr int kGrabbedSize = 64;
  GrabbedKey grabbed_[kGrabbedSize] = {};
  int grabbedCount_ = 0;
  bool releasing_ = false;   // the held keyboard is being let go: its keys are still ours

  bool hotkeyHeld_ = false;   // F7 of the hotkey is down: its grab holds the keyboard
  bool hotkeyKept_ = false;   // the server keeps Control+Alt+F7, as its keymap last said

  // The focus window as last read (X11AppWindows), whose focus leaving the recorded stream
  // tells in order with the keys: the focus is read again only after that, and an open popup
  // closes, key or no key.
  Window focusWatched_ = 0;
  Window placeWatched_ = 0;   // the top-level window whose structure events we select
  void followFocusChange(const DeviceEvent& event);
  // Selects on a window of another application what we follow of it (its focus, its place).
  void selectWatched(Window window);
  bool groupChanged_ = false;   // the layout group changed since the last delivery
  int deliveredGroup_ = -1;     // the layout group of the last key handed to the hook
  // A popup closed but still mapped, with its grabs, until settlePopup or the next open.
  Window closingPopup_ = 0;
  bool closing_ = false;
  TakenKeys keysAfterClose_ = {};   // the table handed over since it closed
  TakenKeys takenNow_ = {};         // the table the grabs follow
  int shownX_ = 0, shownY_ = 0, shownWidth_ = 0, shownHeight_ = 0;   // where it is mapped

  // A choice key that froze the keyboard, waiting for the hook's decision.
  bool frozen_ = false;
  GrabbedKey frozenKey_ = {};
  double frozenSince_ = 0;
  // A key the server replays after a thaw may be recorded once more: that copy is skipped.
  int replayedKeycode_ = -1;

  // Keys the hook let through while the keyboard was held, typed after its release.
  static constexpr int kPassedSize = 128;
  GrabbedKey passed_[kPassedSize] = {};
  int passedCount_ = 0;
};

// The one desktop of the program (in the backend's record, x11_backend.h).
Desktop& desktop();

// Seconds of the monotonic clock.
double secondsNow();

}  // namespace platform::x11
