// File: programs/quillmate/input_method_choice.h
// On a Wayland compositor that offers the input-method protocol (sway and the other wlroots
// compositors), `quillmate` is the input method there: the X11 program hands over to the
// input-method program installed beside it, quillmate-wayland. Elsewhere (X11, GNOME and KDE
// under Wayland) it runs on as it is.
#pragma once

#include <string>

namespace qm {

// The program to run instead of this one, "" for none: quillmate-wayland beside
// `programFile` when $WAYLAND_DISPLAY names a compositor offering the input-method and
// virtual-keyboard protocols and that program exists.
std::string inputMethodProgram(const std::string& programFile);

}  // namespace qm
