#include "dictionary/dictionary_state.h"

#include <cstdlib>

namespace qm {

DictionaryState dictionaryState;

AddedDictionaryList& addedDictionaryList = dictionaryState.addedDictionaryList;

void resetDictionaryState() {
  for (void* buffer : dictionaryState.heldWorkBuffers) std::free(buffer);
  dictionaryState = {};
}

}  // namespace qm
