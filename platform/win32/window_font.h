// File: platform/win32/window_font.h
// The font and scale of our windows on Windows: the system's message font (what the user
// chose in the settings, not a fixed one) made for the DPI of the monitor a window is on, as
// a program that is aware of each monitor's DPI must do itself. Fonts are made once per DPI
// and live until the backend closes. Where Windows lacks a call (before Windows 10), the
// system's DPI stands for every monitor's.
#pragma once

#include "platform/win32/native.h"

#include <map>

namespace platform::win32 {

constexpr unsigned kDefaultDpi = 96;

// The message font for `dpi`; `bold`: the same, bold (the popup's heading).
::HFONT messageFont(unsigned dpi, bool bold = false);

// The message fonts made so far, by DPI and weight (kept in the backend's record,
// win32_backend_state.h). Deleted once no window of ours uses them any more.
using MessageFonts = std::map<unsigned, ::HFONT>;
void deleteMessageFonts(MessageFonts& fonts);

unsigned dpiOfWindow(::HWND window);   // the DPI of the monitor the window is on
unsigned dpiAt(::POINT point);         // of the monitor at a point of the screen

// `pixels` at 96 DPI, at `dpi`.
int scaled(int pixels, unsigned dpi);

// Runs `call` in the DPI context of `window` (another application's, which may not know of
// DPI at all), so that its client coordinates are read as that window means them.
template <typename Call>
void inDpiContextOf(::HWND window, Call call);

// The point `point` of the screen in `window`'s DPI context, as physical pixels (a point
// given by a window that Windows scales is made the size it is on the screen).
::POINT physicalPoint(::HWND window, ::POINT point);

// --- inside ---
void* enterDpiContextOf(::HWND window);   // the context before, for leaveDpiContext
void leaveDpiContext(void* previous);

template <typename Call>
void inDpiContextOf(::HWND window, Call call) {
  void* previous = enterDpiContextOf(window);
  call();
  leaveDpiContext(previous);
}

}  // namespace platform::win32
