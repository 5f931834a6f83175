// File: engine/engine_state.h
// One call that puts every program-wide value of the engine back to its state at program
// start: the main word list (released), the buffer-full flag, both matchers and the candidate
// list. The active settings have their own reset (engine/active_settings.h).
#pragma once

namespace qm {

void resetEngineState();

}  // namespace qm
