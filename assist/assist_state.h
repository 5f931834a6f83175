// File: assist/assist_state.h
// One call that puts every program-wide value of keyboard assistance back to its state at
// program start: the hook's state, the application list, the Un-Setup submenu handle, the
// saved Shift state and the start-up values of assist/shell_values.h.
#pragma once

namespace qm {

// Needs the platform's backend in place: targetWindow starts as the focus window.
void resetAssistState();

}  // namespace qm
