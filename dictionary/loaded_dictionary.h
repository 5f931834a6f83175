// File: dictionary/loaded_dictionary.h
// What the program remembers of the dictionary file its word list last came from or went to:
// the file as it was then (size, time of its last change, a hash of every byte) and the words
// it held. A save compares the file on disk with it. Unchanged, the list is saved as it is;
// written by another program since (qmdict, a second Quillmate, a folder that a file-sync
// service shares with another machine), the list is first merged three ways with the file, so
// that nobody's words are lost. The shell keeps one for the current dictionary, qmdict one for
// DICT. Start with saveDictionaryKeepingOthers.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/dictionary_buffer.h"

namespace qm {

constexpr size_t kRememberedPathSize = 4096;

// One version of a dictionary file.
struct DictionaryFileIdentity {
  bool present;          // a dictionary file was there; the other fields say which
  long long size;
  long long modifiedNs;
  uint64_t hash;         // of every byte of the file
};

struct LoadedDictionary {
  bool known;                       // `path` and `base` are remembered
  bool identityKnown;               // the file was `identity` when it held `base`
  DictionaryFileIdentity identity;
  char path[kRememberedPathSize];   // as the saves name it
  uint16_t baseLength;
  char base[kTextCapacity];         // the words of the file then, a terminated word list
};

// Remembers the list's text as the words of the file at `path`, right after the list was
// loaded from it (or found nothing there to load) or saved to it. When the file there now
// does not hold exactly these words, another program wrote it in between: only the words are
// remembered, and the next save merges with what the file holds then.
void rememberDictionaryFile(LoadedDictionary* loaded, const char* path,
                            const DictionaryBuffer* list);

// Called by a save that takes a dictionary file's bytes out of its place (into NAME.bad) and
// tells the user; false when the file could not be moved.
using SetAsideDamaged = bool (*)(const char* path);

// Saves the list to `path` with saveDictionary, keeping what another program wrote there since
// `loaded` was remembered:
// - nothing is remembered of `path`, nothing is there, or the file still holds what it held
//   then: the list is saved as it is;
// - the file holds other words now: the list becomes the three-way merge of what was
//   remembered, the list and the file (mergeThreeWays), is saved, and "The dictionary PATH
//   changed on disk; its new words were kept" is shown;
// - the file is now a regular file that is no dictionary file, or cannot be read whole:
//   `setAside` moves it out of the way, then the list is saved as a new file; when it cannot
//   be moved nothing is saved.
// A symbolic link is saved through, the link kept, when it leads to a regular file of the
// user's own (that file is what is compared, set aside and replaced); any other link is
// refused with "Cannot write file PATH". After a successful save `loaded` remembers the new
// file. Returns saveDictionary's result (0, 16 or 1), or 1 when nothing was saved.
int16_t saveDictionaryKeepingOthers(DictionaryBuffer* list, const char* path,
                                    LoadedDictionary* loaded, SetAsideDamaged setAside);

}  // namespace qm
