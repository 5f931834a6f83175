// File: os/open_file.h
// Opening files as the program needs them: never inherited by a program started from ours,
// a new file readable by its owner alone, the program's own data files read only where a
// link leads to a file of the user's, where a link leads, what tells two versions of a file
// apart, temporary files that vanish when closed, and setting a file's size.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace os {

enum class OpenMode {
  kRead,           // "rb"
  kUpdate,         // "rb+"
  kCreatePrivate,  // "wb", a new file with mode 0600 (an existing one keeps its mode)
  kReadRegular,    // "rb", a regular file only: never waits for a pipe or device
};

// nullptr when the file cannot be opened so; then `why`, when given, says why in the system's
// words ("No such file or directory") or plainly ("not a regular file"), never empty.
std::FILE* openFile(const char* path, OpenMode mode, std::string* why = nullptr);

// Says whether the regular file at `target` holds what the caller keeps there (a dictionary,
// a file no longer than its format allows); it may read the file.
using TargetCheck = bool (*)(const char* target);

// Whether `path` may be read and replaced as one of the program's own files: it is no
// symbolic link, or one that leads to a regular file of the user's own that `check` (when
// given) accepts. A path that names nothing passes; a link that leads nowhere does not.
bool followsOnlyToOurs(const char* path, TargetCheck check);

// What a symbolic link at `path` leads to.
enum class LinkTarget {
  kNoLink,   // `path` is no symbolic link (or names nothing)
  kOurs,     // a link to a regular file of the user's own: `target` holds that file's path
  kRefused,  // any other link: one that leads nowhere, to a directory, to another's file
};
LinkTarget followLink(const char* path, char* target, size_t targetSize);

// Opens one of the program's data files for reading: a regular file, through a link only as
// followsOnlyToOurs allows. Never waits (a pipe or device is refused, not opened), so an
// endless file cannot hold the program. nullptr otherwise.
std::FILE* openDataFile(const char* path, TargetCheck check);

// What tells one version of an open file from another besides its bytes.
struct FileStamp {
  long long size;
  long long modifiedNs;  // the time of its last change, in nanoseconds where kept
};
bool fileStamp(std::FILE* file, FileStamp* stamp);

// A new temporary file, open "w+b", removed when it is closed. nullptr on failure.
std::FILE* openTemporaryFile();

// Cuts or extends a file to `size` bytes: the open `file` (flushed first), or the file at
// `path`. false on failure.
bool setFileSize(std::FILE* file, long long size);
bool setFileSize(const char* path, long long size);

}  // namespace os
