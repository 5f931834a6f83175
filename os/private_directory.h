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
