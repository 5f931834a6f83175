#include "dictionary/work_buffer.h"

#include <cstdlib>

#include "dictionary/dictionary_state.h"

namespace qm {

void* obtainWorkBuffer(size_t size) {
  if (dictionaryState.workBufferSuccessesLeft == 0) return nullptr;
  if (dictionaryState.workBufferSuccessesLeft > 0) --dictionaryState.workBufferSuccessesLeft;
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

void failWorkBuffersAfter(int successes) {
  dictionaryState.workBufferSuccessesLeft = successes < 0 ? -1 : successes;
}

}  // namespace qm
