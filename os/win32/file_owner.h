// File: os/win32/file_owner.h
// Whether a file belongs to the user running the program, by the owner in its security
// descriptor. For os/win32 only.
#pragma once

#include <windows.h>

namespace os::win32 {

// The open `file` (opened with READ_CONTROL) is owned by the process's user (or by the owner
// the user's new files get). false when the owner cannot be read.
bool ownedByUser(HANDLE file);

// Whether the owner of `file` can be read at all (some file systems keep none).
bool ownerReadable(HANDLE file);

}  // namespace os::win32
