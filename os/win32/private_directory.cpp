// The program's own directory on Windows: it lies in the user's profile (%APPDATA%), whose
// access rules keep other users out, so what is checked here is that it is a directory and,
// where its owner can be read, the user's own; the lock is the lock file held open with no
// sharing, which ends with the process however it ends.
#include "os/private_directory.h"

#include "os/win32/file_owner.h"
#include "os/win32/wide_text.h"

#include <windows.h>

#include <string>

namespace os {

using win32::systemMessage;

bool checkPrivateDirectory(const char* directory, std::string* why) {
  std::wstring wide = win32::widePath(directory);
  // Without its trailing separator a file of that name is seen as the file it is.
  if (wide.size() > 3 && wide.back() == L'\\' && wide[wide.size() - 2] != L':') wide.pop_back();
  DWORD attributes = wide.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    *why = "it cannot be read: " + systemMessage(GetLastError());
    return false;
  }
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    *why = "it is no directory";
    return false;
  }
  HANDLE handle = CreateFileW(wide.c_str(), READ_CONTROL, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return true;   // no owner to read: the profile's rules hold
  bool ours = !win32::ownerReadable(handle) || win32::ownedByUser(handle);
  CloseHandle(handle);
  if (!ours) {
    *why = "it belongs to another user";
    return false;
  }
  return true;
}

bool holdPrivateDirectory(const char* directory, std::string* why) {
  return checkPrivateDirectory(directory, why);
}

bool heldDirectoryIntact(std::string*) { return true; }

void releaseHeldDirectory() {}

LockResult lockForProcess(const char* lockFile, std::string* why) {
  HANDLE handle = CreateFileW(win32::widePath(lockFile).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION) return LockResult::kHeld;
    *why = systemMessage(error);
    return LockResult::kFailed;
  }
  return LockResult::kLocked;   // the handle stays open, and the lock with it
}

bool lockHeldByAnother(const char* lockFile) {
  HANDLE handle = CreateFileW(win32::widePath(lockFile).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle != INVALID_HANDLE_VALUE) {
    CloseHandle(handle);
    return false;
  }
  // The holder shares its handle with nobody.
  DWORD error = GetLastError();
  return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

}  // namespace os
