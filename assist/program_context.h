// File: assist/program_context.h
// The program around keyboard assistance, as start-up hands it over: the main window that
// the hook posts its requests to, the screen size for the popup's corner, and the hook chain
// value for DefHookProc (assistState.context). They live here, below the shell, so that
// keyboard assistance needs nothing from above; the shell's WinMain writes them.
#pragma once

#include <cstdint>

#include "platform/types.h"

namespace qm {

struct ProgramContext {
  platform::HWND mainWindowHandle = nullptr;  // 0 until the main window exists
  int16_t screenWidth = 0;                    // pixels, taken once at start-up
  int16_t screenHeight = 0;
  platform::HHOOK hookChainValue = nullptr;   // what SetWindowsHook returned; 0 before
};

}  // namespace qm
