// File: fuzz/fuzz_support.h
// What the fuzz targets share: a scratch directory of their own (in memory where the
// system has one, so that the saves' syncs cost nothing), writing the input to a file, a
// silent message handler, and the check that stops a run on a broken invariant.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/dictionary_buffer.h"

namespace qm::fuzz {

// Called once per process: installs the silent message handler and makes the directory,
// which is removed when the process exits normally.
void setUp();

// A path in the scratch directory.
std::string scratchPath(const char* name);

void writeBytes(const std::string& path, const uint8_t* data, size_t size);

// Aborts (a finding) when `condition` is false.
void check(bool condition, const char* what);

// The word-list invariants every operation keeps in its output: the length within the
// list's bytes, the terminator at the length, no zero byte, empty entry or entry over
// 60 bytes before it.
void checkMergeOutput(const char* text, unsigned length, const char* what);

// The buffer invariants after a load: length within bounds, zero at the length.
void checkLoaded(const DictionaryBuffer& list, const char* what);

}  // namespace qm::fuzz
