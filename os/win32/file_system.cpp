// The file-system services on Windows, through the wide ("W") calls: paths are the program's
// UTF-8 text, made UTF-16 (and long where they are long) at each call (wide_text.h).
#include "os/file_system.h"

#include "os/failure_reason.h"
#include "os/win32/wide_text.h"

#include <windows.h>

#include <cctype>
#include <cstring>

namespace os {

bool pathInfo(const char* path, PathInfo* info) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (path == nullptr || path[0] == 0 ||
      !GetFileAttributesExW(win32::widePath(path).c_str(), GetFileExInfoStandard, &data)) {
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
  return path != nullptr && path[0] != 0 &&
         GetFileAttributesW(win32::widePath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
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
  std::wstring pattern = win32::widePath(directory);
  if (pattern.empty()) return false;
  if (pattern.back() != L'\\') pattern += L'\\';
  pattern += L'*';
  WIN32_FIND_DATAW entry;
  HANDLE find = FindFirstFileW(pattern.c_str(), &entry);
  if (find == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;
  // A drive's root lists neither "." nor "..": there is nothing above it.
  do {
    names->push_back(win32::utf8Of(entry.cFileName));
  } while (FindNextFileW(find, &entry));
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
  const std::wstring wide = win32::widePath(path);
  DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  if (mode & 0200)
    attributes &= ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY);
  else
    attributes |= FILE_ATTRIBUTE_READONLY;
  return SetFileAttributesW(wide.c_str(), attributes) != 0;
}

bool renameFile(const char* from, const char* to) {
  if (from == nullptr || to == nullptr || from[0] == 0 || to[0] == 0) return false;
  return MoveFileExW(win32::widePath(from).c_str(), win32::widePath(to).c_str(), 0) != 0;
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
    if (CreateDirectoryW(win32::widePath(pattern).c_str(), nullptr)) return true;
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

std::string currentDirectory() { return win32::utf8Of(win32::workingDirectory()); }

// Windows' own current directory cannot be longer than 258 characters; a longer one is kept
// here alone, for the relative names the program hands to os/.
bool setCurrentDirectory(const char* path, std::string* why) {
  std::wstring full = path == nullptr ? std::wstring() : win32::widePath(path);
  if (full.empty()) {
    sayWhy(why, "no usable path");
    return false;
  }
  const DWORD attributes = GetFileAttributesW(full.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    sayWhy(why, attributes == INVALID_FILE_ATTRIBUTES ? win32::systemMessage(GetLastError())
                                                      : std::string("not a directory"));
    return false;
  }
  if (full.compare(0, 8, L"\\\\?\\UNC\\") == 0) {
    full = L"\\\\" + full.substr(8);
  } else if (full.compare(0, 4, L"\\\\?\\") == 0) {
    full = full.substr(4);
  }
  if (!SetCurrentDirectoryW(full.c_str()) && full.size() < MAX_PATH - 1) {
    sayWhy(why, win32::systemMessage(GetLastError()));
    return false;
  }
  win32::setWorkingDirectory(full);
  return true;
}

}  // namespace os
