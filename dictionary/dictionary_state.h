// File: dictionary/dictionary_state.h
// One call that puts every program-wide value of the dictionary-file code back to its state
// at program start: the added dictionary list and the work-buffer test switch.
#pragma once

namespace qm {

void resetDictionaryState();

}  // namespace qm
