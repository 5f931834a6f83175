// File: shell/window.h
// The binding of window handles to C++ objects: `Window` is the base of every window object
// of the program, and QUILLWNDPROC, the window procedure of the class "Quillmate", hands
// each message to the object bound to its window. The objects belong to whoever made them
// (the one MainWindow is a local object of WinMain).
#pragma once

#include "platform/types.h"

namespace qm {

class Window {
 public:
  virtual ~Window() = default;

  // The window's message handling; the handle is valid from WM_CREATE on.
  virtual platform::LRESULT windowProc(platform::UINT message, platform::WPARAM wParam,
                                       platform::LPARAM lParam) = 0;

  platform::HWND handle = nullptr;
};

// The class's window procedure. Window long 0 holds the bound object. Before the binding,
// WM_CREATE binds the object given as the creation parameter (and stores the handle in it,
// so that the messages CreateWindow sends after WM_CREATE find it), and every other message
// gets DefWindowProc.
platform::LRESULT QUILLWNDPROC(platform::HWND window, platform::UINT message,
                               platform::WPARAM wParam, platform::LPARAM lParam);

}  // namespace qm
