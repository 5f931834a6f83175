// File: os/posix/held_directory.h
// The private directory that holdPrivateDirectory holds open (os/private_directory.h), as the
// POSIX replacement files use it: a descriptor to make fresh files and rename them in the
// directory itself, whatever its path names by then. Owned by os/posix/private_directory.cpp.
#pragma once

namespace os::detail {

enum class HeldDirectoryCheck {
  kNotHeld,   // nothing is held, or `path` does not lie directly in the directory held
  kIntact,    // it lies there, and the directory is as it was when held
  kChanged,   // it lies there, but the directory was moved, replaced, or opened to others
};

// For a replacement of the file at `path`: whether it lies directly in the directory held
// (its directory part spelled as the held directory's path, or none while the current
// directory is the one held), and then whether that directory is intact. With kIntact,
// `*descriptor` is the held directory's descriptor and `*name` the file's name in it.
HeldDirectoryCheck checkHeldDirectory(const char* path, int* descriptor, const char** name);

}  // namespace os::detail
