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
  void* buffer = std::malloc(size);
  for (void*& held : dictionaryState.heldWorkBuffers) {
    if (held == nullptr) {
      held = buffer;
      break;
    }
  }
  return buffer;
}

void releaseWorkBuffer(void* buffer) {
  if (buffer == nullptr) return;
  for (void*& held : dictionaryState.heldWorkBuffers) {
    if (held == buffer) held = nullptr;
  }
  std::free(buffer);
}

void failWorkBuffersAfter(int successes) { successesLeft = successes < 0 ? -1 : successes; }

}  // namespace qm
