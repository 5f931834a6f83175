// File: shell/dictionary_path_file.h
// quillmat.dpt: the 81 bytes of the current dictionary's path as held in memory, written at
// every shutdown and read at start-up when auto reload is on. Plain file functions; the
// buffer belongs to the caller (currentDictionaryPath).
#pragma once

#include "shell/data_file_path.h"

namespace qm {

constexpr int kDictionaryPathFileSize = kPathBufferSize;   // 81

enum class PathFileRead {
  kPath,     // `path` holds the path read
  kNoPath,   // no file to read (os::openDataFile refused it), or an empty path
  kDamaged,  // shorter than 81 bytes without a NUL: a path cut short
};

// Reads up to 81 bytes of the file at `file` over the start of `path` (the rest of `path`
// keeps its bytes). Byte 80 is always made a NUL, so a file of 81 bytes without one gives
// its first 80 characters. A file shorter than that and without a NUL holds a path that was
// cut: it is damaged. `path` is untouched unless kPath is returned; kNoPath when the file
// cannot be opened as a data file (os::openDataFile: a link is followed only to a file of
// the user's of at most 81 bytes) or holds an empty path. For anything but kPath the caller
// takes the default dictionary.
PathFileRead readDictionaryPathFile(const char* file, char path[kPathBufferSize]);

// Creates or replaces `file`, whole or not at all (os::replaceFileContent), with the 81 bytes
// of `path`, whatever follows its NUL. Returns false, the old file kept, when it cannot be
// written; shows nothing.
bool writeDictionaryPathFile(const char* file, const char path[kPathBufferSize]);

}  // namespace qm
