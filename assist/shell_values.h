// File: assist/shell_values.h
// The program-wide values that start-up sets and keyboard assistance reads: the main
// window that the hook posts its requests to, the screen size for the popup's corner, and
// the hook chain value for DefHookProc. They live here, below the shell, so that keyboard
// assistance needs nothing from above; the shell's WinMain writes them.
#pragma once

#include <cstdint>

#include "platform/types.h"

namespace qm {

extern platform::HWND mainWindowHandle;  // 0 until the main window exists
extern int16_t screenWidth;              // pixels, taken once at start-up
extern int16_t screenHeight;
extern platform::HHOOK hookChainValue;   // what SetWindowsHook returned; 0 before

// Puts the four values back to 0, as at program start.
void resetShellValues();

}  // namespace qm
