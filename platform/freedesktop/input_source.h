// File: platform/freedesktop/input_source.h
// How the user makes Quillmate the desktop's input method (the IBus engine "quillmate" of
// the input-method program), in the words both Linux programs show at start-up: the X11
// program on a Wayland session, where it sees only the keys of X11 applications, and the
// input-method program while the desktop has not chosen it.
#pragma once

namespace platform::freedesktop {

constexpr const char* kHowToChooseInputSource =
    "add the input source Quillmate in GNOME Settings, Keyboard, Input Sources (on KDE: "
    "System Settings, Virtual Keyboard, IBus Wayland), or choose it with: ibus engine quillmate";

}  // namespace platform::freedesktop
