// Started from a terminal or the desktop's menu, quillmate says why it cannot start on
// standard error, which the desktop keeps in its session log.
#include "programs/quillmate/startup_failure.h"

#include <cstdio>

namespace qm {

void sayStartupFailure(const std::string& text) { std::fprintf(stderr, "quillmate: %s\n", text.c_str()); }

}  // namespace qm
