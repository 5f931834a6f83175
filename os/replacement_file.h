// File: os/replacement_file.h
// Replacing a file safely: the new content is written to a fresh file in the same
// directory and renamed over the old one only once it is complete and on disk, so a full
// disk or a crash half-way never leaves a file that is neither old nor new. Every file the
// program writes goes through here. The caller owns the ReplacementFile for the length of one
// save; start with beginReplacement, or replaceFileContent for a few bytes.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdio>

#include "os/open_file.h"

namespace os {

// Room for a path the file system takes: PATH_MAX on POSIX systems; on Windows, whose long
// form (\\?\) lifts its limit of 260, as much as POSIX gives.
#ifdef _WIN32
constexpr size_t kPathRoom = 4096;
#else
constexpr size_t kPathRoom = PATH_MAX;
#endif

struct ReplacementFile {
  FILE* stream;                 // the new content goes here
  int descriptor;               // the fresh file's, behind the stream
  char targetPath[kPathRoom];   // the file being replaced (a link followed)
  char tempPath[kPathRoom];     // the fresh file beside it
  bool targetExists;
  long long targetSize;        // bytes of the existing target
  unsigned targetMode;         // permission bits of the existing target
  unsigned targetOwner;
  unsigned targetGroup;
  // Where the target lies directly in the private directory held (os/private_directory.h):
  // its descriptor, through which the fresh file is made and renamed (-1: paths are used),
  // and the offsets of the two names in targetPath and tempPath.
  int directoryDescriptor;
  size_t targetNameAt;
  size_t tempNameAt;
};

enum class BeginResult {
  kBegun,      // `stream` takes the new content
  kNoNewFile,  // the target (a regular file, or nothing yet) stays as it is, and its
               // directory admits no new file (no space, no inode, no permission);
               // targetPath, targetExists and targetSize tell what is there
  kNotAFile,   // the path itself names a device or pipe: it can only be written in place
  kRefused,    // a link that followsOnlyToOurs refuses, a directory, a path too long
};

enum class ReplaceResult {
  kReplaced,     // the new file is in place and on disk
  kWriteFailed,  // writing the new file failed; it is gone and the target is untouched
  kNotReplaced,  // the new file could not be moved into place; it is gone, target untouched
  kNotDurable,   // the new file is in place, but its directory could not be synced
};

// Creates a fresh file (mode 0600, named ".<name>.XXXXXX") beside `path` for its new
// content. A symbolic link is followed only as followsOnlyToOurs(path, check) allows, so
// nothing is written through a link to a file that is not ours, nor made where a dangling
// link points. A path directly in the private directory held is refused when that directory
// was moved, replaced or opened to others since it was held; otherwise its fresh file is
// made, and later renamed, through the directory's handle.
BeginResult beginReplacement(const char* path, ReplacementFile* file, TargetCheck check);

// Ends the replacement. When `written` is true and flushing, syncing and closing succeed,
// gives the new file the owner, group and mode of the old one (0600 stays for a new path)
// and renames it over the target. Otherwise the fresh file is removed: kWriteFailed after a
// failed write, kNotReplaced when the old file's attributes could not be given to it or the
// rename failed. The stream is closed in every case.
ReplaceResult finishReplacement(ReplacementFile* file, bool written);

// Replaces the file at `path` with the `size` bytes at `bytes`, as beginReplacement and
// finishReplacement do. true when the new content is in place and on disk.
bool replaceFileContent(const char* path, const void* bytes, size_t size, TargetCheck check);

// Removes the fresh files that replacements of `path` left behind when a program ended
// half-way through them: regular files of the user's own named ".<name>.XXXXXX" beside it.
// Only for a program that knows no other replacement of `path` is under way.
void removeStaleReplacements(const char* path);

}  // namespace os
