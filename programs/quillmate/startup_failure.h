// File: programs/quillmate/startup_failure.h
// Saying why quillmate cannot start: on standard error always, and where the program is a
// windowed one that nobody starts from a terminal (Windows), in a message box as well.
// One implementation per system, chosen by the build (startup_failure_posix.cpp,
// windows/startup_failure.cpp).
#pragma once

#include <string>

namespace qm {

// Tells the user `text` (a sentence in UTF-8, without the program's name) and returns; the
// caller then ends the program.
void sayStartupFailure(const std::string& text);

}  // namespace qm
