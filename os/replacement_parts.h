// File: os/replacement_parts.h
// What the replacement files of both systems share (os/posix/, os/win32/): the count of file
// operations that a test may fail (os/fault_injection.h), and the names of the fresh files a
// save makes beside its target.
#pragma once

namespace os::detail {

// Counts one file operation; true when the test's plan says that this one fails.
bool fileOperationFails();

// Whether the directory entry `entry` is a fresh file of a save of the file named `name`:
// "." NAME "." and six letters or digits. `ignoreCase` where the system's names are compared
// without case (ASCII letters).
bool isFreshNameOf(const char* entry, const char* name, bool ignoreCase);

}  // namespace os::detail
