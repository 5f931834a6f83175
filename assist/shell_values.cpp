// The program-wide values that start-up sets for keyboard assistance.
#include "assist/shell_values.h"

namespace qm {

platform::HWND mainWindowHandle = nullptr;
int16_t screenWidth = 0;
int16_t screenHeight = 0;
platform::HHOOK hookChainValue = nullptr;

void resetShellValues() {
  mainWindowHandle = nullptr;
  screenWidth = 0;
  screenHeight = 0;
  hookChainValue = nullptr;
}

}  // namespace qm
