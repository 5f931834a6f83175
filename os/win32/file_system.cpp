// The file-system services on Windows, through the ANSI ("A") calls: paths are the program's
// 8-bit text in the ANSI code page, as everything else it shows and stores.
#include "os/file_system.h"

#include <windows.h>

#include <cctype>
#include <cstring>

namespace os {

bool pathInfo(const char* path, PathInfo* info) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (path == nullptr || path[0] == 0 ||
      !GetFileAttributesExA(path, GetFileExInfoStandard, &data)) {
    return false;
  }
  info->directory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  info->regularFile = !info->directory && (data.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) == 0;
  info->writable = (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY) == 0;
  info->size = info->regularFile
                   ? static_cast<long long>((static_cast<unsigned long long>(data.nFileSizeHigh) << 32) |
                                            data.nFileSizeLow)
                   : 0;
  return true;
}

bool exists(const char* path) {
  return path != nullptr && path[0] != 0 && GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

// A link that leads nowhere still has attributes of its own.
bool namesAnything(const char* path) { return exists(path); }

bool isDirectory(const char* path) {
  PathInfo info;
  return pathInfo(path, &info) && info.directory;
}

bool isRegularFile(const char* path) {
  PathInfo info;
  return pathInfo(path, &info) && info.regularFile;
}

bool listDirectory(const char* directory, std::vector<std::string>* names) {
  if (directory == nullptr || directory[0] == 0) return false;
  std::string pattern = directory;
  char last = pattern.back();
  if (last != '\\' && last != '/' && last != ':') pattern += '\\';
  pattern += '*';
  WIN32_FIND_DATAA entry;
  HANDLE find = FindFirstFileA(pattern.c_str(), &entry);
  if (find == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;
  // A drive's root lists neither "." nor "..": there is nothing above it.
  do {
    names->push_back(entry.cFileName);
  } while (FindNextFileA(find, &entry));
  FindClose(find);
  return true;
}

namespace {

bool sameLetter(char a, char b) {
  return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

// * matches any run of characters, ? any one; the rest match themselves without regard to
// case. Backtracks over the last * only, so the time stays linear in practice.
bool wildcardMatch(const char* pattern, const char* name) {
  const char* star = nullptr;
  const char* resume = nullptr;
  while (*name) {
    if (*pattern == '*') {
      star = pattern++;
      resume = name;
    } else if (*pattern == '?' || (*pattern && sameLetter(*pattern, *name))) {
      ++pattern;
      ++name;
    } else if (star) {
      pattern = star + 1;
      name = ++resume;
    } else {
      return false;
    }
  }
  while (*pattern == '*') ++pattern;
  return *pattern == 0;
}

}  // namespace

bool matchesPattern(const char* pattern, const char* name) {
  if (pattern == nullptr || name == nullptr) return false;
  if (name[0] == '.' && pattern[0] != '.') return false;
  return wildcardMatch(pattern, name);
}

bool setPermissions(const char* path, unsigned mode) {
  DWORD attributes = GetFileAttributesA(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  if (mode & 0200)
    attributes &= ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY);
  else
    attributes |= FILE_ATTRIBUTE_READONLY;
  return SetFileAttributesA(path, attributes) != 0;
}

bool makeFreshDirectory(char* pattern) {
  size_t length = std::strlen(pattern);
  if (length < 6 || std::strcmp(pattern + length - 6, "XXXXXX") != 0) return false;
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  unsigned seed = GetCurrentProcessId() * 2654435761u ^ GetTickCount();
  for (int attempt = 0; attempt < 100; ++attempt) {
    unsigned value = seed + static_cast<unsigned>(attempt) * 2654435761u;
    for (size_t i = length - 6; i < length; ++i) {
      pattern[i] = kLetters[value % 36];
      value /= 36;
    }
    if (CreateDirectoryA(pattern, nullptr)) return true;
    if (GetLastError() != ERROR_ALREADY_EXISTS) return false;
  }
  return false;
}

std::string driveLetters() {
  std::string letters;
  DWORD drives = GetLogicalDrives();
  for (int i = 0; i < 26; ++i)
    if (drives & (1u << i)) letters += static_cast<char>('a' + i);
  return letters;
}

std::string currentDirectory() {
  char buffer[MAX_PATH + 1];
  DWORD n = GetCurrentDirectoryA(sizeof buffer, buffer);
  if (n == 0 || n >= sizeof buffer) return std::string();
  return buffer;
}

bool setCurrentDirectory(const char* path) {
  return path != nullptr && path[0] != 0 && SetCurrentDirectoryA(path) != 0;
}

}  // namespace os
