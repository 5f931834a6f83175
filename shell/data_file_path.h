// File: shell/data_file_path.h
// Where the program's own data files live: the directory of the program file, kept once at
// start-up, and `dataFilePath`, which names a file in it. Program-wide fixed storage owned
// here; start at setProgramDirectory.
#pragma once

#include <cstdint>

namespace qm {

constexpr int kPathBufferSize = 81;  // a path of at most 80 characters and its NUL
constexpr int kPathLimit = 80;
constexpr int kDataFileNameLimit = 12;  // the longest name passed in: "quillmat.opt"

// The program's directory (shellState.programDirectory, with its length) holds a trailing
// separator, or is empty when it is not known; it is the buffer that dataFilePath fills.

// Keeps the drive and directory of `programFile` (the program file's full path as reported by
// the platform), with a trailing separator when it has none. The directory stays empty, so
// that every data file is named relative to the current directory, when `programFile` is
// empty or null, has no directory, or is so long that a data file name would not fit behind
// it in 80 characters (a path the platform may already have cut at 79 counts as that long).
void setProgramDirectory(const char* programFile);

// Returns the program directory followed by `name`. The result is one static buffer that
// the next call overwrites. It never holds more than 80 characters: a longer name is cut.
const char* dataFilePath(const char* name);


}  // namespace qm
