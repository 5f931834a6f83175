// File: platform/x11/foreign_windows.h
// Other applications' windows as the hook needs them: the window that has the keyboard focus,
// its chain of parents up to the application's own top-level window (the client window that
// carries WM_STATE, never a window manager's frame), titles, class names, and a stand-in for
// the caret.
// Any of these windows may vanish at any moment; every query survives that and answers 0 or "".
#pragma once

#include <X11/Xlib.h>

namespace platform::x11 {

class ForeignWindows {
 public:
  explicit ForeignWindows(Display* display);

  // The window that receives typed keys. XGetInputFocus's answer, except: PointerRoot (no
  // window manager, focus follows the pointer) gives the client window under the pointer; a
  // window manager's frame gives the client window inside it; None and the root give 0.
  Window focus();

  // The parent of an application window, or 0 when the window is a top-level client window
  // (it carries WM_STATE, or its parent is the root), the root itself, or gone.
  Window parent(Window window);

  // Copies the title into out (at most limit - 1 bytes and a NUL; 8-bit, characters beyond
  // Latin-1 become '?') from _NET_WM_NAME, else WM_NAME. Returns the length; 0 for no title.
  int title(Window window, char* out, int limit);

  // Copies the class part of the window's WM_CLASS (the application's name, as "XTerm" or
  // "Mousepad", the same for every document it shows) into out, as title() does. Returns
  // the length; 0 for a window without one.
  int className(Window window, char* out, int limit);

  // A point of the window's coordinates on the screen; false when the window is gone.
  bool toScreen(Window window, int& x, int& y);

  // Where an application's top-level window and its focus window stand on the screen (three
  // round trips); false when either is gone. X cannot read another application's caret: the
  // centre of the top-level window stands in for it, the same point for every toolkit (GTK
  // focuses a 1x1 window in the corner, xterm its text window).
  struct Place {
    int left = 0, top = 0, width = 0, height = 0;   // the top-level window
    int focusLeft = 0, focusTop = 0;                 // the focus window's origin
  };
  bool placeOf(Window focused, Window topLevel, Place& place);

  // Whether the window still exists.
  bool exists(Window window);

  Window root() const { return root_; }

 private:
  bool hasWmState(Window window);
  Window clientBelow(Window frame, int depth);
  Window clientUnderPointer();

  Display* display_;
  Window root_;
  Atom wmState_, netWmName_, utf8String_;
};

}  // namespace platform::x11
