// File: platform/x11/screen_scale.h
// One scale for all of our windows during a session, the one the desktop asks applications to
// draw at: the server's Xft.dpi over 96, else GDK_SCALE, else QT_SCALE_FACTOR, else 1. FLTK 1.3
// does not scale by itself, so our fonts and every pixel measure of our windows are multiplied
// by it (dialogs follow through their font, as dialog units do). Read once when the desktop
// opens (Desktop::open) into the backend's record (x11_backend.h); until then the scale is 1.
#pragma once

#include <X11/Xlib.h>

namespace platform::x11 {

// The scale these settings ask for; each is the setting's text, or null when it is unset.
// A setting that is no number, or no sensible one, is passed over for the next; the result
// lies between 0.5 and 4.
double scaleFrom(const char* xftDpi, const char* gdkScale, const char* qtScaleFactor);

// Reads the settings of `display` (its resources) and of the environment and returns their
// scale, which FLTK's default font size and scroll bars follow from now on.
double takeScreenScale(Display* display);

// The session's scale (kept in the backend's record).
double screenScale();

// `pixels` at the session's scale, rounded (never below 1 for a positive measure).
int scaled(int pixels);

}  // namespace platform::x11
