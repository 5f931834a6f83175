#include "engine/engine_state.h"

#include "engine/candidate_list.h"
#include "engine/dictionary_buffer.h"
#include "engine/prefix_matcher.h"

namespace qm {

void resetEngineState() {
  resetDictionaryBufferState();
  resetPrefixMatcherState();
  resetCandidateListState();
}

}  // namespace qm
