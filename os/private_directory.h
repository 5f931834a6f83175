// File: os/private_directory.h
// The directory that holds a program's own files, made safe to use: it must belong to the
// user and be writable by nobody else, and one running program at a time holds it by a lock
// kept until the process ends, which another program can see. Start at checkPrivateDirectory.
#pragma once

#include <string>

namespace os {

// Whether `directory` (a link followed) is a directory of the user's own that neither its
// group nor others may write in, as a directory of secrets must be. false with `why` (a
// sentence without the path) otherwise.
bool checkPrivateDirectory(const char* directory, std::string* why);

// Checks `directory` as checkPrivateDirectory does and holds it open from now on (on POSIX
// systems: a directory descriptor), so that every later replacement of a file directly in it
// (os/replacement_file.h) makes its fresh file and renames it there through that handle,
// after checking the directory again: the path still names the directory held (it was not
// moved, nor replaced by a link to elsewhere), and it is still the user's and writable by
// nobody else. Otherwise the replacement is refused. On Windows, whose profile directory
// keeps others out, nothing is held and this is checkPrivateDirectory. Holding another
// directory lets go of the first.
bool holdPrivateDirectory(const char* directory, std::string* why);

// Whether the directory held is as it was when it was held (true when none is); false with
// `why` (a sentence without the path) otherwise.
bool heldDirectoryIntact(std::string* why);

// Lets go of the directory held, if any: replacements no longer check it.
void releaseHeldDirectory();

enum class LockResult {
  kLocked,    // this process holds `lockFile` until it ends
  kHeld,      // another process holds it
  kFailed,    // it cannot be made or locked (`why` says why)
};

// Takes the lock on `lockFile` (made 0600 when missing) for the rest of the process. The
// lock goes with the process, however it ends.
LockResult lockForProcess(const char* lockFile, std::string* why);

// Whether another process holds the lock of lockForProcess on `lockFile` now. Takes no lock
// and makes no file: false when there is none, or nobody holds it.
bool lockHeldByAnother(const char* lockFile);

}  // namespace os
