// File: dictionary/work_buffer.h
// The work buffers that the dictionary-file operations obtain when they start and release
// before they return (about 60,000 bytes each). Callers own what they obtain. Tests switch
// on a failure to reach the "Memory Allocation Error" paths without exhausting memory.
#pragma once

#include <cstddef>

namespace qm {

constexpr size_t kWorkBufferSize = 60000;

// Returns `size` bytes of uninitialised storage, or nullptr when they cannot be had (or the
// test switch below says so). Release with releaseWorkBuffer.
void* obtainWorkBuffer(size_t size);
void releaseWorkBuffer(void* buffer);

// Test switch: after `successes` more buffers have been obtained, every further request
// fails until the switch is reset. A negative value turns the switch off, as at program
// start (resetDictionaryState).
void failWorkBuffersAfter(int successes);

}  // namespace qm
