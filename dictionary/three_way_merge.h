// File: dictionary/three_way_merge.h
// Bringing together two word lists that went their own ways from one list: the word list in
// memory and a dictionary file that another program wrote since the list was loaded or saved.
// A word either side added is kept; a word either side removed is gone. Used by the save of a
// dictionary that changed on disk (dictionary/loaded_dictionary.h); owns nothing.
#pragma once

#include <cstdint>

#include "engine/dictionary_buffer.h"

namespace qm {

// Rewrites the list's text as the three-way merge of `base` (the words the file held when the
// list last came from it or went to it), the list's own words ("ours") and `theirs` (the words
// the file holds now); `base` and `theirs` are word lists ("\nword...\0"). A word is kept when
// it is in base and in both ours and theirs, or when it is not in base and in ours or theirs.
// Entries are compared whole, byte by byte; the result is sorted in unsigned byte order, each
// word once. Once it passes 59,940 bytes it ends there, the list is rewritten with what fits
// and "Quillmate Buffer Full in addBufFromDisk" is shown. Returns 0, or 1 when no work memory
// could be had ("Memory Allocation Error"; the list is unchanged).
int16_t mergeThreeWays(DictionaryBuffer* list, const char* base, const char* theirs);

}  // namespace qm
