// File: dictionary/added_dictionary_list.h
// The dictionary files merged into the word list besides the loaded one, remembered by name
// so that they can be subtracted again, and subtractFile, which removes the words of a
// dictionary file or a text file from a word list. The program has one list,
// dictionaryState.addedDictionaryList (dictionary/dictionary_state.h); it does not own the
// word list it is attached to.
#pragma once

#include <cstdint>

#include "engine/dictionary_buffer.h"

namespace qm {

constexpr int kAddedNameSlots = 24;
constexpr int16_t kAddedNameLimit = 23;   // names ever recorded
constexpr int kPathSize = 81;             // 80 characters and a terminator

class AddedDictionaryList {
 public:
  explicit AddedDictionaryList(DictionaryBuffer* list = nullptr);

  void setWordList(DictionaryBuffer* list);

  // Merges the file at `path` into the word list: a dictionary file with addBufFromDisk, its
  // name recorded whatever the merge gave (its result is returned: 0, 16 or 1; 1 also when
  // it cannot be opened, then nothing is recorded); any other file is harvested with the
  // current minWordLength and joined in, no name recorded, result 0 (1 only when no work
  // memory could be had). Returns 1 when no word list is attached.
  int16_t addDictionaryFile(const char* path);

  // Subtracts the file named at `index` from the word list (read again now, as a
  // dictionary file or as text) and drops the name, whether or not that worked. An index
  // that is not in use changes nothing.
  void removeDictionaryAt(int16_t index);

  // removeDictionaryAt for the first recorded name equal to `path`; nothing when none is.
  void removeDictionaryNamed(const char* path);

  // Index of the first recorded name equal to `name`, ASCII letters compared without
  // regard to case, or -1.
  int16_t findDictionary(const char* name) const;

  // Copies the name at `index` into `output` (81 bytes), or the empty string when the index
  // is not in use.
  void dictionaryNameAt(int16_t index, char output[kPathSize]) const;

  // Records `name` unless it is recorded already, 23 names are, or it is longer than 80
  // characters (a cut name would later subtract some other file). Silent either way.
  void recordName(const char* name);

  // Forgets every name and the word list, as at program start.
  void reset();

  int16_t count;                            // names recorded, 0 to 23
  char names[kAddedNameSlots][kPathSize];   // slots 0 to count - 1, in the order added
  DictionaryBuffer* wordList;               // not owned
};

// Removes from the list the words of the file at `path`: the entries of a dictionary file,
// or the words that harvestWords finds in any other file (passed through a temporary file
// that vanishes when closed). Returns 0; 16 after a read error; 1 when the file, the
// temporary file or memory could not be had.
int16_t subtractFile(DictionaryBuffer* list, const char* path);

}  // namespace qm
