#include "dictionary/work_buffer.h"

#include <cstdlib>

#include "dictionary/dictionary_state.h"

namespace qm {

namespace {
int& successesLeft = dictionaryState.workBufferSuccessesLeft;
}

void* obtainWorkBuffer(size_t size) {
  if (successesLeft == 0) return nullptr;
  if (successesLeft > 0) --successesLeft;
  return std::malloc(size);
}

void releaseWorkBuffer(void* buffer) { std::free(buffer); }

void failWorkBuffersAfter(int successes) { successesLeft = successes < 0 ? -1 : successes; }

}  // namespace qm
