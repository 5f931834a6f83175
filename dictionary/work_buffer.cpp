#include "dictionary/work_buffer.h"

#include <cstdlib>

namespace qm {

namespace {
int successesLeft = -1;  // -1: no failure planned
}

void* obtainWorkBuffer(size_t size) {
  if (successesLeft == 0) return nullptr;
  if (successesLeft > 0) --successesLeft;
  return std::malloc(size);
}

void releaseWorkBuffer(void* buffer) { std::free(buffer); }

void failWorkBuffersAfter(int successes) { successesLeft = successes < 0 ? -1 : successes; }

void resetWorkBufferState() { successesLeft = -1; }

}  // namespace qm
