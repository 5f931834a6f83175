// File: engine/engine_state.h
// Every program-wide value of the engine in one record: the active settings, the main word
// list, the buffer-full flag, both matchers, the candidate list and the message handler. The
// word tracker and the candidate list are handed the record (trackKey, buildCandidates, ...);
// the rest of the program names the one instance, engineState, where it reads a field.
// Program start is the record's default; resetEngineState puts it back by assignment, so a
// new field is reset by being added.
#pragma once

#include <cstdint>

#include "engine/active_settings.h"
#include "engine/candidate_list.h"
#include "engine/dictionary_buffer.h"
#include "engine/prefix_matcher.h"
#include "engine/show_message.h"

namespace qm {

struct EngineState {
  ActiveSettings settings;
  DictionaryBuffer* mainWordList = nullptr;   // owned: released by resetEngineState
  int16_t bufferFullReported = 0;
  PrefixMatcher exactMatcher;
  PrefixMatcher flippedMatcher;
  // The word characters typed since the last word break are no word of their own: they
  // touch a character outside ASCII (a word of another language), or some of them did not
  // reach the application under the layout of the others (breakWord). The tracker feeds
  // none of them until the next word break.
  bool runIsNoWord = false;
  CandidateList candidateList = {};
  MessageHandler messageHandler = nullptr;
};

extern EngineState engineState;

// Releases the main word list and puts the whole record back as at program start.
void resetEngineState();

}  // namespace qm
