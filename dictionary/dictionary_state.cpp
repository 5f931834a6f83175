#include "dictionary/dictionary_state.h"

namespace qm {

DictionaryState dictionaryState;

AddedDictionaryList& addedDictionaryList = dictionaryState.addedDictionaryList;

void resetDictionaryState() { dictionaryState = {}; }

}  // namespace qm
