// The run-time file services: path split and merge, the one-name directory search, the
// temporary file, setting a file's size.
#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/file_services.h"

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

bool isDirectory(const char* path) {
  struct stat st;
  return path && *path && stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

static bool fill(const std::string& path, const std::string& shownName, int attributes,
                 FoundFile* found) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return false;
  bool directory = S_ISDIR(st.st_mode);
  if (directory && !(attributes & kAttrDirectory)) return false;
  if (!directory && !S_ISREG(st.st_mode)) return false;
  if (found) {
    putPart(found->name, shownName.data(), shownName.size());
    found->attributes = directory ? kAttrDirectory : kAttrArchive;
    if (!directory && access(path.c_str(), W_OK) != 0) found->attributes |= kAttrReadOnly;
    found->size = directory ? 0 : static_cast<long>(st.st_size);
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
  DIR* dir = opendir(directory.empty() ? "." : directory.c_str());
  if (!dir) return -1;
  std::vector<std::string> names;
  while (dirent* entry = readdir(dir)) {
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    if (fnmatch(last.c_str(), entry->d_name, FNM_CASEFOLD | FNM_PERIOD) == 0) names.push_back(entry->d_name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  for (const std::string& n : names) {
    if (fill(directory + n, n, attributes, found)) return 0;
  }
  return -1;
}

std::FILE* openTemporaryFile() { return std::tmpfile(); }

int setFileSize(std::FILE* file, long size) {
  if (!file || size < 0) return -1;
  if (std::fflush(file) != 0) return -1;
  return ftruncate(fileno(file), static_cast<off_t>(size)) == 0 ? 0 : -1;
}

}  // namespace platform
