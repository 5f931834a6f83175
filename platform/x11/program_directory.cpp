#include "platform/x11/program_directory.h"

#include "os/data_directory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace platform::x11 {

namespace {

bool makeDirectories(const std::string& path) {
  for (size_t at = 1; at <= path.size(); ++at) {
    if (at < path.size() && path[at] != '/') continue;
    std::string part = path.substr(0, at);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::string prepareProgramDirectory(std::string& error) {
  std::string directory = os::programDataDirectory(&error);
  if (directory.empty()) return "";
  directory.pop_back();
  if (!makeDirectories(directory)) {
    error = "cannot make " + directory + ": " + std::strerror(errno);
    return "";
  }
  return directory + "/";
}

std::string runningProgramFile() {
  char path[4096];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return "";
  path[n] = 0;
  return path;
}

}  // namespace platform::x11
