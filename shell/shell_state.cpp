#include "shell/shell_state.h"

namespace qm {

ShellState shellState;

void resetShellState() { shellState = {}; }

}  // namespace qm
