// File: qmsim/script_parser.h
// Reads the text of a scenario script into a Script (script.h). Every line is checked before
// anything runs, so a script with a mistake never half-runs; each mistake is reported as
// "SCRIPT:LINE: ...". Start at parseScript.
#pragma once

#include <string>
#include <string_view>

#include "qmsim/script.h"

namespace qmsim {

// Parses `content` (the whole script file, any bytes) into `script`, whose `path` names it in
// messages and whose `programDirectory` is what \p in a string stands for. Returns true when every line parsed; otherwise false, with one message per bad
// line in script.errors (the good lines are still in script.commands).
bool parseScript(std::string_view content, Script& script);

// Whether `name` may name a file of the program directory in a script: relative, not empty,
// no ".." component, no empty component. Keeps a script from writing outside that directory.
bool isSafeFileName(std::string_view name);

}  // namespace qmsim
