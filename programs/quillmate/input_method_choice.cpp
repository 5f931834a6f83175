#include "programs/quillmate/input_method_choice.h"

#include "platform/wayland/connection.h"

#include <unistd.h>

#include <cstdlib>

namespace qm {

std::string inputMethodProgram(const std::string& programFile) {
  const char* display = std::getenv("WAYLAND_DISPLAY");
  if (!display || !*display || programFile.empty()) return "";
  const size_t slash = programFile.rfind('/');
  const std::string program = programFile.substr(0, slash + 1) + "quillmate-wayland";
  if (access(program.c_str(), X_OK) != 0) return "";
  platform::wayland::Connection connection;
  char why[256];
  if (!connection.open(nullptr, why, sizeof why)) return "";
  const bool offered = connection.offers("zwp_input_method_manager_v2") &&
                       connection.offers("zwp_virtual_keyboard_manager_v1");
  return offered ? program : "";
}

}  // namespace qm
