// File: platform/win32/win32_backend_state.h
// Everything the Windows backend keeps, in one record: the desktop and the hook's thread,
// the keys typed and not yet sent, the requests to end, our own windows on the screen and
// which native windows are ours, the message fonts made. Owned by the factory
// (win32_factory.cpp); program start is its default. closeWin32Backend lets go of what it
// holds and makes it new again. Include it after the platform headers (it includes the
// Windows headers, native.h).
#pragma once

#include "platform/win32/desktop.h"
#include "platform/win32/dialog_window.h"
#include "platform/win32/hook_thread.h"
#include "platform/win32/own_windows.h"
#include "platform/win32/win32_backend.h"
// The Windows headers come with these, after the platform's own.
#include "platform/win32/key_typing.h"
#include "platform/win32/presentation_state.h"
#include "platform/win32/window_font.h"

#include <memory>
#include <string>
#include <vector>

namespace platform::win32 {

struct Win32Backend {
  // Reached from other threads too (the hook's thread; the console's, which asks to end),
  // under a lock or as atomics, which can be neither copied nor moved: made anew rather than
  // copied.
  std::unique_ptr<Desktop> desktop = std::make_unique<Desktop>();
  std::unique_ptr<HookThread> hookThread = std::make_unique<HookThread>();
  std::unique_ptr<QuitWatch> quitWatch = std::make_unique<QuitWatch>();
  KeyInput typed;            // the program's keys not yet given to SendInput (desktop.h)
  std::string startupNotice;   // why the hook could not be had, said once the program runs
  std::vector<OwnWindow> ownWindows;
  std::vector<DialogWindow*> dialogs;   // open, owned (dialog_window.h)
  NoticeBand band;
  Popup popup;
  std::vector<BoxWindow*> boxes;   // on the screen, owned
  bool classesRegistered = false;
  std::string instanceDirectory;   // the data directory our main window is marked with
  HWND capture = 0;                // as the core set it last; Windows' own capture stays
  MessageFonts messageFonts;
};

// The record of the backend (defined by its factory).
Win32Backend& win32Backend();

// Lets go of everything: our own windows, the keys held, the hook and its thread, the
// requests to end, the fonts, the events; then the record is as at program start. Safe to
// call twice. Should the hook's thread not end, the record stays, as that thread may still
// read it.
void closeWin32Backend(Win32Backend& bd);

}  // namespace platform::win32
