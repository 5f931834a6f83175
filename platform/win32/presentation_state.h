// File: platform/win32/presentation_state.h
// What the presentation (win32_presentation.cpp) keeps of our windows on the screen beside
// the core's model: the band of the desktop's notices on the main window, the popup and its
// rows, the message boxes open. Kept in the backend's record (win32_backend_state.h).
#pragma once

#include "platform/win32/native.h"
#include "platform/win32/window_font.h"

#include <string>
#include <vector>

namespace platform::win32 {

// The desktop's notices (the hook was put back, an application running as administrator)
// in a pale band above the program's own client area, which the core is told is smaller;
// the text is a static control of its own, which screen readers (and tests) can read.
struct NoticeBand {
  std::wstring text;   // the notices, a line each
  ::HWND label = nullptr;
  int height = 0;
};

// The popup's rows, drawn in the message font of the monitor it opens on; its heading (the
// item shown as the menu's default) in bold. The window is made at the first popup and kept
// for the next ones.
struct Popup {
  ::HWND native = nullptr;
  std::vector<std::wstring> items;
  std::vector<bool> separators;
  std::vector<bool> headings;
  unsigned dpi = kDefaultDpi;
  int rowHeight = 16;
  int padding = 6;
};

struct BoxWindow;   // one message box on the screen (win32_presentation.cpp)

// Every window of ours still on the screen goes: the dialogs, the message boxes, the popup
// and the main window (the backend closes).
void closeOwnWindows();

}  // namespace platform::win32
