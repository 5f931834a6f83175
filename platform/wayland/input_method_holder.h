// File: platform/wayland/input_method_holder.h
// Who else is the seat's input method, when the compositor says one is bound already: the
// protocol does not tell, so the programs of ours known to be Wayland input methods are
// looked for among this user's processes on the same compositor (the same Wayland socket in
// their environment).
#pragma once

#include <string>

namespace platform::wayland {

// "NAME (pid N)" for each such process but this one, joined by ", "; empty when none is
// found. `display` is this program's Wayland display name, `runtimeDirectory` its
// XDG_RUNTIME_DIR; `procRoot` is where the process table lives ("/proc").
std::string findInputMethodHolders(const std::string& display, const std::string& runtimeDirectory,
                                   const std::string& procRoot = "/proc");

}  // namespace platform::wayland
