// File: os/failure_reason.h
// The words a message gives for a failed call of the C library: the system's text for an
// errno value, and a plain sentence where the call left errno at 0, so that no message ever
// gives "Success" as the reason of a failure. Used by os/posix and os/win32.
#pragma once

#include <cstring>
#include <string>

namespace os {

inline std::string errnoReason(int error) {
  return error != 0 ? std::string(std::strerror(error)) : std::string("the system gave no reason");
}

// Stores `reason` in `*why` when the caller asked for one.
inline void sayWhy(std::string* why, const std::string& reason) {
  if (why != nullptr) *why = reason;
}

}  // namespace os
