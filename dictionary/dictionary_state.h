// File: dictionary/dictionary_state.h
// Every program-wide value of the dictionary-file code in one record: the added dictionary
// list and the work-buffer test switch. Program start is the record's default;
// resetDictionaryState puts it back by assignment.
#pragma once

#include "dictionary/added_dictionary_list.h"

namespace qm {

struct DictionaryState {
  AddedDictionaryList addedDictionaryList{};
  int workBufferSuccessesLeft = -1;   // -1: no failure planned (work_buffer.h)
};

extern DictionaryState dictionaryState;

void resetDictionaryState();

}  // namespace qm
