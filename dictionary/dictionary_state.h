// File: dictionary/dictionary_state.h
// Every program-wide value of the dictionary-file code in one record: the added dictionary
// list, the work-buffer test switch and whoever follows a long harvest. Program start is the record's default;
// resetDictionaryState puts it back by assignment.
#pragma once

#include "dictionary/added_dictionary_list.h"

namespace qm {

// Told, now and then while a text file is harvested, how many of its bytes were read.
using HarvestProgress = void (*)(long long bytesRead);

struct DictionaryState {
  AddedDictionaryList addedDictionaryList{};
  int workBufferSuccessesLeft = -1;   // -1: no failure planned (work_buffer.h)
  HarvestProgress harvestProgress = nullptr;   // none: the harvest tells nobody
};

extern DictionaryState dictionaryState;

void resetDictionaryState();

}  // namespace qm
