// File: bench/engine_restore.h
// Puts the engine back as it was before a measurement: the benchmarks that type a text
// learn words, and the next pass must start from the same full list.
#pragma once

#include <cstring>

#include "engine/dictionary_buffer.h"
#include "engine/engine_state.h"
#include "engine/prefix_matcher.h"

namespace bench {

// The main word list made again the copy `snapshot` (taken before any typing), the prefix
// matcher's state cleared, and no "Buffer Full" reported yet.
inline void restoreEngine(const qm::DictionaryBuffer& snapshot) {
  std::memcpy(qm::engineState.mainWordList->text, snapshot.text, sizeof snapshot.text);
  qm::engineState.mainWordList->textLength = snapshot.textLength;
  qm::textRewritten(qm::engineState.mainWordList);
  qm::resetPrefixMatcherState(qm::engineState);
  qm::engineState.bufferFullReported = 0;
}

}  // namespace bench
