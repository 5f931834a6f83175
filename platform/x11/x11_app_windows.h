// File: platform/x11/x11_app_windows.h
// The backend's AppWindows (platform/backend.h) on X11: the focus (ours or another
// application's), parents, titles, the caret's stand-in and key messages posted to other
// applications as real keys.
//
//   [X] Focus window, also without a window manager (PointerRoot: the window under the pointer)
//   [X] Parent chain up to the application's client window, never a window manager frame
//   [X] Titles from _NET_WM_NAME (UTF-8, shown as Latin-1), else WM_NAME
//   [X] Class names: the class part of WM_CLASS
//   [X] Key messages to another application, typed with XTEST into the focused window
//   [X] The caret of the applications that tell it on the accessibility bus (GTK, Qt,
//       browsers, office programs with accessibility on), in the focus window's coordinates
//   [ ] The caret of any other application: X cannot tell it. The centre of the focused
//       application's top-level window stands in for it, the same point whichever of its
//       windows has the focus (GetCaretPos gives that point in the focus window's coordinates,
//       so ClientToScreen of the focus window finds its screen position).
//   [X] Keys that may be secret: typed under another client's keyboard grab (the recording
//       tells), or into a password field where the accessibility bus says so
//   [ ] A terminal's prompt with echo off (a password to sudo or ssh) looks like any other
//       typing: X cannot tell it
//   [ ] Mouse capture of another application's window: there is none on X; SetCapture
//       only notes the window.
//   [ ] Key-downs posted to a window that no longer holds the focus (nor does any window of
//       its application): X can only type into the focus, so the message is refused rather
//       than typed into some other program. Key-ups are always sent: no key stays down.
#pragma once

#include "platform/backend.h"
#include "platform/x11/foreign_windows.h"

#include <X11/Xlib.h>
#include <sys/types.h>

namespace platform::x11 {

class X11AppWindows : public AppWindows {
 public:
  HWND focus() override;
  HWND setFocus(HWND window) override;
  bool exists(HWND window) override;
  HWND parent(HWND window) override;
  int title(HWND window, char* buffer, int size) override;
  int className(HWND window, char* buffer, int size) override;
  bool caretPos(POINT* point) override;
  bool clientToScreen(HWND window, POINT* point) override;
  bool post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
  void setCapture(HWND window) override;
  bool typingIsPrivate() override;

  // The focus may have moved (the recorded stream says it left the window we follow, or our
  // own windows had input): it is asked of the server again when next needed.
  void focusMayHaveChanged() {
    focusFresh_ = false;
    topLevelAsked_ = 0;
    placeKnown_ = false;
  }
  // A window we watch was moved, resized or reparented (its ConfigureNotify, or the window
  // manager's for a move of its frame): where the focus stands is asked again when needed.
  void placeMayHaveChanged() { placeKnown_ = false; }
  // New events are being read. A focus on a window we follow stays known until the recorded
  // stream says it left (no round trip per key); one under PointerRoot, which follows the
  // pointer, is asked again for each batch of events (one reply serves all its keys: the
  // server had handled them before we read them).
  void eventsArrive() {
    if (!followed_) focusFresh_ = false;
  }
  // The focus window as the server last told it (for the popup, which opens right after the
  // hook asked); 0, PointerRoot or the root where no window has it.
  Window lastRawFocus() const { return rawFocus_; }

 private:
  Window foreignFocus();
  Window topLevelOf(Window window);
  pid_t focusProcess();
  // Where the focus window and its top-level window stand, asked of the server once and then
  // known until a structure event of either says otherwise; null when they are gone.
  const ForeignWindows::Place* placeOf(Window focused, Window top);

  // The last raw focus read from the server and the application window it resolved to.
  Window rawFocus_ = 0;
  Window resolvedFocus_ = 0;
  bool focusFresh_ = false;   // still as last read
  bool followed_ = false;     // the raw focus is a window whose leaving we are told of
  Window topLevelAsked_ = 0, topLevel_ = 0;   // the last window topLevelOf answered for
  // The process that owns the resolved focus window (_NET_WM_PID), read once per window.
  Window processWindow_ = 0;
  pid_t process_ = 0;
  HWND capture_ = 0;
  ForeignWindows::Place place_;
  Window placeFocused_ = 0, placeTop_ = 0;
  bool placeKnown_ = false;
};

// The backend's one AppWindows (in its record, x11_backend.h).
X11AppWindows& appWindows();

}  // namespace platform::x11
