// Keyboard assistance's program-wide record.
// No platform call here: the application list's tests link it without a backend.
#include "assist/assist_state.h"

namespace qm {

AssistState assistState;

}  // namespace qm
