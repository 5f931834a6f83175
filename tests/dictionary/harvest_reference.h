// File: tests/dictionary/harvest_reference.h
// The plain harvest kept as the reference for dictionary/word_harvest.cpp: the same contract
// as harvestWords (dictionary/word_harvest.h), one byte at a time.
#pragma once

#include <cstdint>

namespace qm::test {

int16_t referenceHarvestWords(const char* path, char* output, uint16_t* outputLength,
                              int16_t minimumLength);

}  // namespace qm::test
