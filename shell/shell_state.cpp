#include "shell/shell_state.h"

#include <cstring>

namespace qm {

platform::HINSTANCE programInstance = nullptr;
platform::HINSTANCE previousInstance = nullptr;
int showCommand = 0;
platform::HOOKPROC hookProcInstance = nullptr;
char currentDictionaryPath[kPathBufferSize] = {};

void resetShellState() {
  programInstance = nullptr;
  previousInstance = nullptr;
  showCommand = 0;
  hookProcInstance = nullptr;
  std::memset(currentDictionaryPath, 0, sizeof currentDictionaryPath);
}

}  // namespace qm
