#include "os/file_system.h"

#include "os/failure_reason.h"
#include "os/posix/held_directory.h"

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

namespace os {

bool pathInfo(const char* path, PathInfo* info) {
  struct stat st;
  if (path == nullptr || path[0] == 0 || stat(path, &st) != 0) return false;
  info->directory = S_ISDIR(st.st_mode);
  info->regularFile = S_ISREG(st.st_mode);
  info->writable = access(path, W_OK) == 0;
  info->size = info->regularFile ? static_cast<long long>(st.st_size) : 0;
  return true;
}

bool exists(const char* path) { return path != nullptr && path[0] != 0 && access(path, F_OK) == 0; }

bool namesAnything(const char* path) {
  struct stat st;
  return path != nullptr && path[0] != 0 && lstat(path, &st) == 0;
}

bool isDirectory(const char* path) {
  PathInfo info;
  return pathInfo(path, &info) && info.directory;
}

bool isRegularFile(const char* path) {
  PathInfo info;
  return pathInfo(path, &info) && info.regularFile;
}

bool listDirectory(const char* directory, std::vector<std::string>* names) {
  DIR* dir = opendir(directory);
  if (dir == nullptr) return false;
  while (dirent* entry = readdir(dir)) names->push_back(entry->d_name);
  closedir(dir);
  return true;
}

bool matchesPattern(const char* pattern, const char* name) {
  return fnmatch(pattern, name, FNM_CASEFOLD | FNM_PERIOD) == 0;
}

bool makeFreshDirectory(char* pattern) { return mkdtemp(pattern) != nullptr; }

bool setPermissions(const char* path, unsigned mode) {
  return chmod(path, static_cast<mode_t>(mode)) == 0;
}

bool renameFile(const char* from, const char* to) {
  if (from == nullptr || to == nullptr) return false;
  // Nothing is moved about in the private directory once it was moved, replaced or opened
  // to others (os/private_directory.h).
  int held = -1;
  const char* name = nullptr;
  for (const char* path : {from, to}) {
    if (detail::checkHeldDirectory(path, &held, &name) == detail::HeldDirectoryCheck::kChanged)
      return false;
  }
  return std::rename(from, to) == 0;
}

std::string driveLetters() { return std::string(); }

std::string currentDirectory() {
  char buffer[4096];
  if (!getcwd(buffer, sizeof buffer)) return std::string();
  return buffer;
}

bool setCurrentDirectory(const char* path, std::string* why) {
  if (path != nullptr && chdir(path) == 0) return true;
  sayWhy(why, path == nullptr ? std::string("no path") : errnoReason(errno));
  return false;
}

}  // namespace os
