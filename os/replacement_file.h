// File: os/replacement_file.h
// Replacing a file safely: the new content is written to a fresh file in the same
// directory and renamed over the old one only once it is complete and on disk, so a full
// disk or a crash half-way never leaves a file that is neither old nor new. The caller owns
// the ReplacementFile for the length of one save; start with beginReplacement.
#pragma once

#include <climits>
#include <cstdio>

namespace os {

struct ReplacementFile {
  FILE* stream;                // the new content goes here
  char targetPath[PATH_MAX];   // the file being replaced (symbolic links followed)
  char tempPath[PATH_MAX];     // the fresh file beside it
  bool targetExists;
  unsigned targetMode;         // permission bits of the existing target
  unsigned targetOwner;
  unsigned targetGroup;
};

enum class ReplaceResult {
  kReplaced,     // the new file is in place
  kWriteFailed,  // writing the new file failed; it is gone and the target is untouched
  kNotReplaced,  // the new file could not be moved into place; it is gone, target untouched
};

// Creates a fresh file (mode 0600) beside `path` for its new content. Returns false, with
// nothing created, when `path` exists but is not a regular file (a device, say), when it is a
// link that leads nowhere, or when its directory admits no new file.
bool beginReplacement(const char* path, ReplacementFile* file);

// Ends the replacement. When `written` is true and flushing, syncing and closing succeed,
// gives the new file the owner, group and mode of the old one (0600 stays for a new path)
// and renames it over the target. Otherwise the fresh file is removed: kWriteFailed after a
// failed write, kNotReplaced when the old file's attributes could not be given to it or the
// rename failed. The stream is closed in every case.
ReplaceResult finishReplacement(ReplacementFile* file, bool written);

}  // namespace os
