// File: shell/program_reset.h
// One place that puts every program-wide value of every layer back to its state at program
// start, as a new process would have it: the platform core, the engine and the active
// settings, the dictionary code, keyboard assistance, the settings and the shell. qmsim
// calls it before each start of the program; so do tests that run WinMain.
#pragma once

namespace qm {

// Needs the platform's backend in place (the hook's target window starts as the focus
// window). Leaves the backend's own state (other applications, the keyboard) alone.
void resetProgramState();

}  // namespace qm
