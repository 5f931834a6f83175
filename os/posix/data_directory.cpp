#include "os/data_directory.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace os {

std::string programDataDirectory(std::string* error) {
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
      *error = "no home directory for the data files";
      return "";
    }
    base = std::string(home) + "/.local/share";
  }
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  return base + "/quillmate/";
}

}  // namespace os
