// File: shell/shell_state.h
// The shell's own program-wide values: what WinMain keeps of its arguments, the keyboard
// hook's procedure instance and the path of the current dictionary. Fixed storage owned
// here; the values that keyboard assistance reads too (mainWindowHandle, the screen size,
// hookChainValue) live in assist/shell_values.h. Start-up sets them (shell/win_main.cpp).
#pragma once

#include "platform/types.h"
#include "shell/data_file_path.h"

namespace qm {

extern platform::HINSTANCE programInstance;    // hInstance of WinMain
extern platform::HINSTANCE previousInstance;   // nonzero when another instance runs
extern int showCommand;                        // nCmdShow, for ShowWindow
extern platform::HOOKPROC hookProcInstance;    // KBHOOK as installed; 0 when none is

// The dictionary file that Load, Save and Save As work on and shutdown saves to: at most 80
// characters and a NUL. Its 81 bytes are what quillmat.dpt holds.
extern char currentDictionaryPath[kPathBufferSize];

// Puts every value above back to zero, as at program start.
void resetShellState();

}  // namespace qm
