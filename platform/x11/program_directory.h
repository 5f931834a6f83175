// File: platform/x11/program_directory.h
// Where the X11 program keeps its data files (quillmat.opt, quillmat.hap, quillmat.dpt,
// noname.qmd and windowsh.qmd): $XDG_DATA_HOME/quillmate/, by default
// ~/.local/share/quillmate/, made on first start. Nothing is written beside the installed
// program.
#pragma once

#include <string>

namespace platform::x11 {

// The data directory with a trailing '/', made (with its parents) when missing. An
// XDG_DATA_HOME that is empty or not absolute is ignored, as the XDG rules say. Returns ""
// with `error` set when there is no home directory or the directory cannot be made.
std::string prepareProgramDirectory(std::string& error);

// The running program's file (/proc/self/exe), or "" when it cannot be read.
std::string runningProgramFile();

}  // namespace platform::x11
