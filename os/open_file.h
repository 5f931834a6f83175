// File: os/open_file.h
// Opening files as the program needs them: never inherited by a program started from ours,
// a new file readable by its owner alone, temporary files that vanish when closed, and
// setting a file's size.
#pragma once

#include <cstdio>

namespace os {

enum class OpenMode {
  kRead,           // "rb"
  kUpdate,         // "rb+"
  kCreatePrivate,  // "wb", a new file with mode 0600 (an existing one keeps its mode)
};

// nullptr when the file cannot be opened so.
std::FILE* openFile(const char* path, OpenMode mode);

// A new temporary file, open "w+b", removed when it is closed. nullptr on failure.
std::FILE* openTemporaryFile();

// Cuts or extends a file to `size` bytes: the open `file` (flushed first), or the file at
// `path`. false on failure.
bool setFileSize(std::FILE* file, long long size);
bool setFileSize(const char* path, long long size);

}  // namespace os
