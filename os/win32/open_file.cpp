// Opening files on Windows: handles are never inherited ("N" in the C library's modes,
// bInheritHandle FALSE), temporary files carry FILE_FLAG_DELETE_ON_CLOSE, and a data file is
// read only when it is a file on a disk (never a pipe or a device, which could hold the
// program), reached through a link only when the link leads to a file of the user's own.
#include "os/open_file.h"

#include "os/failure_reason.h"
#include "os/win32/file_owner.h"
#include "os/win32/wide_text.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <climits>
#include <cstring>

namespace os {

namespace {

// A C stream over a new Win32 handle; closes the handle when that fails, and `why` (when
// given) says why: the C library's calls set errno, not the system's last error.
std::FILE* streamOver(HANDLE handle, int flags, const char* mode, std::string* why) {
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), flags);
  if (fd < 0) {
    sayWhy(why, errnoReason(errno));
    CloseHandle(handle);
    return nullptr;
  }
  std::FILE* stream = _fdopen(fd, mode);
  if (stream == nullptr) {
    sayWhy(why, errnoReason(errno));
    _close(fd);
  }
  return stream;
}

// A file on a disk opened for reading; a pipe, a device or a directory is refused.
// CreateFileW says why it failed in the system's last error, which errno never holds.
std::FILE* openRegularFile(const char* path, std::string* why) {
  const std::wstring wide = win32::widePath(path);
  if (wide.empty()) {
    sayWhy(why, "not a usable path");
    return nullptr;
  }
  HANDLE handle = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    sayWhy(why, win32::systemMessage(GetLastError()));
    return nullptr;
  }
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    CloseHandle(handle);
    sayWhy(why, "not a regular file");
    return nullptr;
  }
  return streamOver(handle, _O_RDONLY | _O_BINARY, "rb", why);
}

// The stream of the C library's open, or nullptr with `why` told the reason (errno).
std::FILE* saidStream(std::FILE* stream, std::string* why) {
  if (stream == nullptr) sayWhy(why, errnoReason(errno));
  return stream;
}

}  // namespace

std::FILE* openFile(const char* path, OpenMode mode, std::string* why) {
  if (path == nullptr || path[0] == 0) {
    sayWhy(why, "no path");
    return nullptr;
  }
  const std::wstring wide = win32::widePath(path);
  errno = 0;
  switch (mode) {
    case OpenMode::kRead:
      return saidStream(_wfopen(wide.c_str(), L"rbN"), why);
    case OpenMode::kUpdate:
      return saidStream(_wfopen(wide.c_str(), L"rb+N"), why);
    case OpenMode::kCreatePrivate:
      // A new file takes the access rules of its directory (the user's own profile).
      return saidStream(_wfopen(wide.c_str(), L"wbN"), why);
    case OpenMode::kReadRegular:
      return openRegularFile(path, why);
  }
  return nullptr;
}

bool followsOnlyToOurs(const char* path, TargetCheck check) {
  if (path == nullptr || path[0] == 0) return false;
  const std::wstring wide = win32::widePath(path);
  DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return true;   // nothing there: nothing to follow
  if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return true;
  // A link: what it leads to must be a file on a disk that the user owns.
  HANDLE handle = CreateFileW(wide.c_str(), READ_CONTROL, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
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
  const std::wstring wide = win32::widePath(path);
  DWORD attributes = wide.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    return LinkTarget::kNoLink;
  }
  if (!followsOnlyToOurs(path, nullptr)) return LinkTarget::kRefused;
  // The final path of what the link leads to, without the \\?\ prefix.
  HANDLE handle = CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return LinkTarget::kRefused;
  DWORD n = GetFinalPathNameByHandleW(handle, nullptr, 0, FILE_NAME_NORMALIZED);
  std::wstring buffer(n, L'\0');
  if (n > 0) n = GetFinalPathNameByHandleW(handle, &buffer[0], n, FILE_NAME_NORMALIZED);
  CloseHandle(handle);
  if (n == 0 || n >= buffer.size()) return LinkTarget::kRefused;
  buffer.resize(n);
  if (buffer.compare(0, 8, L"\\\\?\\UNC\\") == 0) {
    buffer = L"\\\\" + buffer.substr(8);
  } else if (buffer.compare(0, 4, L"\\\\?\\") == 0) {
    buffer = buffer.substr(4);
  }
  const std::string utf8 = win32::utf8Of(buffer);
  if (utf8.size() >= targetSize) return LinkTarget::kRefused;
  std::strcpy(target, utf8.c_str());
  return LinkTarget::kOurs;
}

std::FILE* openDataFile(const char* path, TargetCheck check) {
  if (!followsOnlyToOurs(path, check)) return nullptr;
  return openRegularFile(path, nullptr);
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
  DWORD n = GetTempPathW(0, nullptr);
  if (n == 0) return nullptr;
  std::wstring directory(n, L'\0');
  n = GetTempPathW(n, &directory[0]);
  if (n == 0 || n >= directory.size()) return nullptr;
  directory.resize(n);
  if (directory.back() != L'\\') directory += L'\\';
  static const wchar_t kLetters[] = L"abcdefghijklmnopqrstuvwxyz0123456789";
  unsigned seed = GetCurrentProcessId() * 2654435761u ^ GetTickCount();
  for (unsigned attempt = 0; attempt < 64; ++attempt) {
    std::wstring name = L"qm";
    unsigned value = seed + attempt * 2654435761u;
    for (int i = 0; i < 6; ++i, value /= 36) name += kLetters[value % 36];
    const std::wstring path = win32::widePath(directory + name + L".tmp");
    HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_DELETE, nullptr,
                                CREATE_NEW, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE,
                                nullptr);
    if (handle != INVALID_HANDLE_VALUE) return streamOver(handle, _O_RDWR | _O_BINARY, "w+b", nullptr);
    if (GetLastError() != ERROR_FILE_EXISTS) return nullptr;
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
  int fd = _wopen(win32::widePath(path).c_str(), _O_RDWR | _O_BINARY | _O_NOINHERIT);
  if (fd < 0) return false;
  bool done = _chsize_s(fd, size) == 0;
  _close(fd);
  return done;
}

}  // namespace os
