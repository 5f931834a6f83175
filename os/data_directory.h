// File: os/data_directory.h
// Where Quillmate keeps its own files on this system, by the system's rules: one place that
// the program (which makes the directory) and qmdict (which only looks there) both ask.
#pragma once

#include <string>

namespace os {

// The data directory with a trailing separator, whether it exists or not: on POSIX systems
// $XDG_DATA_HOME/quillmate/ (an XDG_DATA_HOME that is empty or not absolute is ignored, as
// the XDG rules say), by default ~/.local/share/quillmate/; on Windows %APPDATA%\Quillmate\.
// "" with `error` set when the system names no such place.
std::string programDataDirectory(std::string* error);

}  // namespace os
