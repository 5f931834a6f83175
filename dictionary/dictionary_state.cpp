#include "dictionary/dictionary_state.h"

#include "dictionary/added_dictionary_list.h"
#include "dictionary/work_buffer.h"

namespace qm {

void resetDictionaryState() {
  resetAddedDictionaryState();
  resetWorkBufferState();
}

}  // namespace qm
