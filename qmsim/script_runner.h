// File: qmsim/script_runner.h
// Plays one parsed scenario script against the whole program on the simulated desktop, in
// the current directory (the program directory), and counts its expectations. Start at
// runScript; the command-line program around it is qmsim/main.cpp.
#pragma once

#include <cstdio>
#include <string>

#include "qmsim/script.h"

namespace qmsim {

// Passed and failed expectations; a line that could not be carried out also counts as failed.
struct Tally {
  int passed = 0;
  int failed = 0;
};

// Runs `script` in `programDirectory`, which must be the current directory; GetModuleFileName
// reports a program file in it. Every failure is written to `out` as "SCRIPT:LINE: ...". The
// simulated desktop and every program-wide value start fresh for each script.
void runScript(const Script& script, const std::string& programDirectory, Tally& tally,
               FILE* out);

}  // namespace qmsim
