#include "platform/x11/program_directory.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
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

bool fileExists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool copyFile(const std::string& from, const std::string& to) {
  FILE* in = std::fopen(from.c_str(), "rb");
  if (!in) return false;
  std::string partial = to + ".part";
  FILE* out = std::fopen(partial.c_str(), "wb");
  if (!out) {
    std::fclose(in);
    return false;
  }
  char buffer[8192];
  bool ok = true;
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0)
    if (std::fwrite(buffer, 1, n, out) != n) ok = false;
  if (std::ferror(in)) ok = false;
  std::fclose(in);
  if (std::fclose(out) != 0) ok = false;
  if (ok) ok = std::rename(partial.c_str(), to.c_str()) == 0;
  if (!ok) std::remove(partial.c_str());
  return ok;
}

}  // namespace

std::string prepareProgramDirectory(std::string& error) {
  std::string base;
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  if (dataHome && dataHome[0] == '/') {
    base = dataHome;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') {
      const passwd* user = getpwuid(getuid());
      home = user ? user->pw_dir : nullptr;
    }
    if (!home || home[0] != '/') {
      error = "no home directory for the data files";
      return "";
    }
    base = std::string(home) + "/.local/share";
  }
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  std::string directory = base + "/quillmate";
  if (!makeDirectories(directory)) {
    error = "cannot make " + directory + ": " + std::strerror(errno);
    return "";
  }
  return directory + "/";
}

bool installShippedDictionary(const std::string& directory, const std::string& programFile) {
  std::string target = directory + "windowsh.qmd";
  if (fileExists(target)) return true;
  size_t slash = programFile.rfind('/');
  if (slash == std::string::npos) return false;
  std::string programDir = programFile.substr(0, slash + 1);
  const std::string candidates[] = {programDir + "windowsh.qmd",
                                    programDir + "../share/quillmate/windowsh.qmd"};
  for (const std::string& source : candidates)
    if (fileExists(source) && copyFile(source, target)) return true;
  return false;
}

std::string runningProgramFile() {
  char path[4096];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return "";
  path[n] = 0;
  return path;
}

}  // namespace platform::x11
