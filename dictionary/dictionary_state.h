// File: dictionary/dictionary_state.h
// Every program-wide value of the dictionary-file code in one record: the added dictionary
// list, the work buffers held and their test switch, and whoever follows a long harvest.
// Program start is the record's default; resetDictionaryState puts it back by assignment,
// after releasing any work buffer still held.
#pragma once

#include "dictionary/added_dictionary_list.h"

namespace qm {

// Told, now and then while a text file is harvested, how many of its bytes were read.
using HarvestProgress = void (*)(long long bytesRead);

constexpr int kMostWorkBuffers = 8;   // obtained and not yet released, at any one time

struct DictionaryState {
  AddedDictionaryList addedDictionaryList{};
  int workBufferSuccessesLeft = -1;   // -1: no failure planned (work_buffer.h)
  // The work buffers held now. A program that the end of the session stops inside a box
  // (the simulated desktop ends it there, in one process) never releases its own: the reset
  // of the next start does, as the system would free an ended process's memory.
  void* heldWorkBuffers[kMostWorkBuffers] = {};
  HarvestProgress harvestProgress = nullptr;   // none: the harvest tells nobody
};

extern DictionaryState dictionaryState;

void resetDictionaryState();

}  // namespace qm
