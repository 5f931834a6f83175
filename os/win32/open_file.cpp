// Opening files on Windows: handles are never inherited ("N" in the C library's modes,
// bInheritHandle FALSE), temporary files carry FILE_FLAG_DELETE_ON_CLOSE, and a data file is
// read only when it is a file on a disk (never a pipe or a device, which could hold the
// program), reached through a link only when the link leads to a file of the user's own.
#include "os/open_file.h"

#include "os/win32/file_owner.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <climits>
#include <cstring>

namespace os {

namespace {

// A C stream over a new Win32 handle; closes the handle when that fails.
std::FILE* streamOver(HANDLE handle, int flags, const char* mode) {
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), flags);
  if (fd < 0) {
    CloseHandle(handle);
    return nullptr;
  }
  std::FILE* stream = _fdopen(fd, mode);
  if (stream == nullptr) _close(fd);
  return stream;
}

// A file on a disk opened for reading; a pipe, a device or a directory is refused.
std::FILE* openRegularFile(const char* path) {
  HANDLE handle = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    CloseHandle(handle);
    return nullptr;
  }
  return streamOver(handle, _O_RDONLY | _O_BINARY, "rb");
}

}  // namespace

std::FILE* openFile(const char* path, OpenMode mode) {
  if (path == nullptr) return nullptr;
  switch (mode) {
    case OpenMode::kRead:
      return std::fopen(path, "rbN");
    case OpenMode::kUpdate:
      return std::fopen(path, "rb+N");
    case OpenMode::kCreatePrivate:
      // A new file takes the access rules of its directory (the user's own profile).
      return std::fopen(path, "wbN");
    case OpenMode::kReadRegular:
      return openRegularFile(path);
  }
  return nullptr;
}

bool followsOnlyToOurs(const char* path, TargetCheck check) {
  if (path == nullptr || path[0] == 0) return false;
  DWORD attributes = GetFileAttributesA(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) return true;   // nothing there: nothing to follow
  if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return true;
  // A link: what it leads to must be a file on a disk that the user owns.
  HANDLE handle = CreateFileA(path, READ_CONTROL, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;   // a link that leads nowhere
  bool ours = GetFileType(handle) == FILE_TYPE_DISK && win32::ownedByUser(handle);
  BY_HANDLE_FILE_INFORMATION info;
  if (ours && (!GetFileInformationByHandle(handle, &info) ||
               (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))) {
    ours = false;
  }
  CloseHandle(handle);
  return ours && (check == nullptr || check(path));
}

LinkTarget followLink(const char* path, char* target, size_t targetSize) {
  DWORD attributes = path != nullptr && path[0] != 0 ? GetFileAttributesA(path)
                                                     : INVALID_FILE_ATTRIBUTES;
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    return LinkTarget::kNoLink;
  }
  if (!followsOnlyToOurs(path, nullptr)) return LinkTarget::kRefused;
  // The final path of what the link leads to, without the \\?\ prefix.
  HANDLE handle = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return LinkTarget::kRefused;
  char buffer[PATH_MAX + 8];
  DWORD n = GetFinalPathNameByHandleA(handle, buffer, sizeof buffer, FILE_NAME_NORMALIZED);
  CloseHandle(handle);
  if (n == 0 || n >= sizeof buffer) return LinkTarget::kRefused;
  const char* start = std::strncmp(buffer, "\\\\?\\", 4) == 0 ? buffer + 4 : buffer;
  if (std::strlen(start) >= targetSize) return LinkTarget::kRefused;
  std::strcpy(target, start);
  return LinkTarget::kOurs;
}

std::FILE* openDataFile(const char* path, TargetCheck check) {
  if (!followsOnlyToOurs(path, check)) return nullptr;
  return openRegularFile(path);
}

bool fileStamp(std::FILE* file, FileStamp* stamp) {
  if (file == nullptr) return false;
  HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
  BY_HANDLE_FILE_INFORMATION info;
  if (handle == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(handle, &info)) return false;
  stamp->size = static_cast<long long>(info.nFileSizeHigh) << 32 | info.nFileSizeLow;
  // In units of 100 ns.
  long long written = static_cast<long long>(info.ftLastWriteTime.dwHighDateTime) << 32 |
                      info.ftLastWriteTime.dwLowDateTime;
  stamp->modifiedNs = written * 100;
  return true;
}

// In the user's temporary directory, under a fresh name, deleted by the system when the
// last handle closes (even when the program dies).
std::FILE* openTemporaryFile() {
  char directory[MAX_PATH + 1];
  char path[MAX_PATH + 1];
  DWORD n = GetTempPathA(sizeof directory, directory);
  if (n == 0 || n >= sizeof directory) return nullptr;
  for (int attempt = 0; attempt < 16; ++attempt) {
    if (GetTempFileNameA(directory, "qm", 0, path) == 0) return nullptr;
    // GetTempFileName made the file; open it anew with delete-on-close.
    HANDLE handle = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_DELETE, nullptr,
                                TRUNCATE_EXISTING,
                                FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      DeleteFileA(path);
      continue;
    }
    return streamOver(handle, _O_RDWR | _O_BINARY, "w+b");
  }
  return nullptr;
}

bool setFileSize(std::FILE* file, long long size) {
  if (file == nullptr || size < 0) return false;
  if (std::fflush(file) != 0) return false;
  return _chsize_s(_fileno(file), size) == 0;
}

bool setFileSize(const char* path, long long size) {
  if (path == nullptr || size < 0) return false;
  int fd = _open(path, _O_RDWR | _O_BINARY | _O_NOINHERIT);
  if (fd < 0) return false;
  bool done = _chsize_s(fd, size) == 0;
  _close(fd);
  return done;
}

}  // namespace os
