// File: platform/win32/program_files.h
// The Windows program's own places, in UTF-8 and of any length (the long form is used where
// a path passes 260 characters): the data directory made when missing, and the program's
// own file. For the program host.
#pragma once

#include <string>

namespace platform::win32 {

// Makes `directory` (its parent exists; a trailing '\' allowed) unless it is there. false
// with `error` when it cannot be made.
bool madeDirectory(const std::string& directory, std::string* error);

// The full path of the running program's .exe; "" when Windows cannot tell.
std::string programFile();

}  // namespace platform::win32
