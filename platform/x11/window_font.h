// File: platform/x11/window_font.h
// The fonts our windows draw with and the measure of dialog units. A dialog unit is a
// quarter of the font's average character width across and an eighth of its height down,
// so a template laid out in dialog units keeps its proportions with any font. The fonts are
// at the session's scale (screen_scale.h), and so are the dialogs laid out with them.
#pragma once

#include <FL/Enumerations.H>

namespace platform::x11 {

struct WindowFont {
  Fl_Font face = FL_HELVETICA;
  int size = 14;          // pixels
  int averageWidth = 7;   // pixels: the mean width of the letters A-Z and a-z
  int height = 16;        // pixels: one line
};

// The main window's and message boxes' font.
const WindowFont& systemFont();

// The font of a dialog template: its point size at 96 dots per inch times the session's
// scale, the system font when the template names none.
WindowFont dialogFont(const char* name, int pointSize);

// Dialog units to pixels.
int dialogUnitsX(int units, const WindowFont& font);
int dialogUnitsY(int units, const WindowFont& font);

// Copies a control text for drawing: "&x" becomes "x", "&&" becomes "&", CR is dropped.
// Returns `out`, which holds `size` bytes.
char* plainLabel(const char* text, char* out, int size);

}  // namespace platform::x11
