#include "platform/wayland/input_method_holder.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace platform::wayland {

namespace {

// Programs that take the input-method role on wlroots compositors.
constexpr const char* kInputMethods[] = {
    "quillmate", "quillmate-wayland", "fcitx5", "kime", "squeekboard", "wlanthy", "wlpinyin",
    "ibus-daemon",
};

// The kernel keeps a program's name cut to 15 characters: quillmate-wayland is
// "quillmate-wayla" there.
constexpr size_t kNameLength = 15;

// The known input method `command` (a process's name as the kernel keeps it) is, or null.
const char* knownInputMethod(const std::string& command) {
  for (const char* program : kInputMethods) {
    if (command == program) return program;
    if (command.size() == kNameLength && std::strncmp(program, command.c_str(), kNameLength) == 0)
      return program;
  }
  return nullptr;
}

// The first `limit` bytes of a file; empty when it cannot be read.
std::string readSmallFile(const std::string& path, size_t limit) {
  std::string text;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return text;
  char buffer[4096];
  while (text.size() < limit) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  if (text.size() > limit) text.resize(limit);
  return text;
}

// The value of NAME in an environment block of NUL-separated NAME=value entries.
std::string environmentValue(const std::string& block, const char* name) {
  const size_t n = std::strlen(name);
  for (size_t at = 0; at < block.size();) {
    const size_t end = block.find('\0', at);
    const size_t stop = end == std::string::npos ? block.size() : end;
    if (stop - at > n && block.compare(at, n, name) == 0 && block[at + n] == '=')
      return block.substr(at + n + 1, stop - at - n - 1);
    at = stop + 1;
  }
  return "";
}

}  // namespace

std::string findInputMethodHolders(const std::string& display, const std::string& runtimeDirectory,
                                   const std::string& procRoot) {
  std::string found;
  DIR* dir = opendir(procRoot.c_str());
  if (!dir) return found;
  const std::string ownPid = std::to_string(getpid());
  while (dirent* entry = readdir(dir)) {
    const char* name = entry->d_name;
    if (!*name || std::strspn(name, "0123456789") != std::strlen(name) || ownPid == name) continue;
    const std::string base = procRoot + "/" + name;
    std::string command = readSmallFile(base + "/comm", 64);
    while (!command.empty() && (command.back() == '\n' || command.back() == '\0')) command.pop_back();
    const char* program = knownInputMethod(command);
    if (!program) continue;
    const std::string environment = readSmallFile(base + "/environ", 1 << 20);
    std::string theirDisplay = environmentValue(environment, "WAYLAND_DISPLAY");
    if (theirDisplay.empty()) theirDisplay = "wayland-0";
    if (theirDisplay != display || environmentValue(environment, "XDG_RUNTIME_DIR") != runtimeDirectory)
      continue;
    if (!found.empty()) found += ", ";
    found += std::string(program) + " (pid " + name + ")";
  }
  closedir(dir);
  return found;
}

}  // namespace platform::wayland
