// The run-time file services: path split and merge, the one-name directory search, the
// temporary file, setting a file's size.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/file_services.h"

#include "os/file_system.h"
#include "os/open_file.h"

namespace platform {

static bool isSeparator(char c) { return c == '/' || c == '\\'; }

static void putPart(char* out, const char* start, size_t length) {
  if (!out) return;
  if (length > size_t(kMaxPath - 1)) length = kMaxPath - 1;
  std::memcpy(out, start, length);
  out[length] = 0;
}

int splitPath(const char* path, char* drive, char* directory, char* name, char* extension) {
  if (!path) path = "";
  size_t length = std::strlen(path);
  int found = 0;
  size_t at = 0;
  if (length >= 2 && path[1] == ':' &&
      ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'))) {
    putPart(drive, path, 2);
    found |= kPathDrive;
    at = 2;
  } else {
    putPart(drive, path, 0);
  }
  size_t lastSeparator = std::string::npos;
  for (size_t i = at; i < length; ++i) {
    if (isSeparator(path[i])) lastSeparator = i;
  }
  size_t nameStart = at;
  if (lastSeparator != std::string::npos) {
    putPart(directory, path + at, lastSeparator + 1 - at);
    found |= kPathDirectory;
    nameStart = lastSeparator + 1;
  } else {
    putPart(directory, path, 0);
  }
  // "." and ".." are names of directories, not extensions.
  const char* last = path + nameStart;
  size_t lastLength = length - nameStart;
  size_t dot = std::string::npos;
  if (std::strcmp(last, ".") != 0 && std::strcmp(last, "..") != 0) {
    for (size_t i = 0; i < lastLength; ++i) {
      if (last[i] == '.') dot = i;
    }
  }
  size_t nameLength = dot == std::string::npos ? lastLength : dot;
  putPart(name, last, nameLength);
  if (nameLength > 0) found |= kPathFileName;
  if (dot != std::string::npos) {
    putPart(extension, last + dot, lastLength - dot);
    found |= kPathExtension;
  } else {
    putPart(extension, last, 0);
  }
  if (std::strpbrk(last, "*?")) found |= kPathWildcards;
  return found;
}

bool mergePath(char* out, const char* drive, const char* directory, const char* name,
               const char* extension) {
  std::string s = drive ? drive : "";
  if (directory && *directory) {
    s += directory;
    if (!isSeparator(s.back())) s += '/';
  }
  if (name) s += name;
  if (extension && *extension) {
    if (extension[0] != '.') s += '.';
    s += extension;
  }
  bool fits = s.size() <= size_t(kMaxPath - 1);
  if (out) putPart(out, s.data(), s.size());
  return fits;
}

bool isDirectory(const char* path) { return os::isDirectory(path); }

static bool fill(const std::string& path, const std::string& shownName, int attributes,
                 FoundFile* found) {
  os::PathInfo info;
  if (!os::pathInfo(path.c_str(), &info)) return false;
  bool directory = info.directory;
  if (directory && !(attributes & kAttrDirectory)) return false;
  if (!directory && !info.regularFile) return false;
  if (found) {
    putPart(found->name, shownName.data(), shownName.size());
    found->attributes = directory ? kAttrDirectory : kAttrArchive;
    if (!directory && !info.writable) found->attributes |= kAttrReadOnly;
    found->size = directory ? 0 : static_cast<long>(info.size);
  }
  return true;
}

int findFirst(const char* path, FoundFile* found, int attributes) {
  if (!path || !*path) return -1;
  std::string p = path;
  std::replace(p.begin(), p.end(), '\\', '/');
  size_t slash = p.rfind('/');
  std::string directory = slash == std::string::npos ? std::string() : p.substr(0, slash + 1);
  std::string last = slash == std::string::npos ? p : p.substr(slash + 1);
  if (last.empty()) return -1;
  if (last.find_first_of("*?") == std::string::npos) {
    return fill(p, last, attributes, found) ? 0 : -1;
  }
  std::vector<std::string> entries, names;
  if (!os::listDirectory(directory.empty() ? "." : directory.c_str(), &entries)) return -1;
  for (const std::string& entry : entries) {
    if (entry == "." || entry == "..") continue;
    if (os::matchesPattern(last.c_str(), entry.c_str())) names.push_back(entry);
  }
  std::sort(names.begin(), names.end());
  for (const std::string& n : names) {
    if (fill(directory + n, n, attributes, found)) return 0;
  }
  return -1;
}

}  // namespace platform
