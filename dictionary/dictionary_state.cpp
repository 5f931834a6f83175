#include "dictionary/dictionary_state.h"

#include <cstdlib>

namespace qm {

DictionaryState dictionaryState;

void resetDictionaryState() {
  for (void* buffer : dictionaryState.heldWorkBuffers) std::free(buffer);
  dictionaryState = {};
}

}  // namespace qm
