// File: engine/key_index.h
// Where in a word list's text the entries of each first character, and of each first two
// characters, lie: for every class of those, the first and the last newline that starts such
// an entry. A prefix search then looks only at the stretch its key's first two characters
// allow instead of at the whole text. Plain fixed storage inside each DictionaryBuffer
// (engine/dictionary_buffer.h keeps it current); start with `searchWindow`.
//
// The stretches hold every entry of their class whatever the order of the text, so a search
// inside one finds exactly what a search of the whole text finds; in a sorted text they are
// short. An index may only be wider than needed (after insertions), never narrower.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qm {

// Bytes fall into 64 classes: one for each of the 63 word characters, and class 0 for every
// other byte value. An entry's first two bytes pick one of 64 x 64 pairs.
constexpr int kByteClasses = 64;
constexpr uint16_t kNoEntry = 0xFFFF;  // `first` of an empty slot

struct KeyIndex {
  // The index describes the text only while `usable` is 1 and the text is `describedLength`
  // bytes long; searches ignore it otherwise.
  uint16_t usable;
  uint16_t describedLength;
  // By the class of an entry's first byte: the first and the last newline starting such an
  // entry, first > last for a class without entries.
  uint16_t first[kByteClasses];
  uint16_t last[kByteClasses];
  // By the classes of an entry's first two bytes, the same counted from `first` of the
  // first byte's class, so that an insertion moves the slots of at most a few classes.
  uint16_t pairFirst[kByteClasses][kByteClasses];
  uint16_t pairLast[kByteClasses][kByteClasses];
};

// Describes the `length` bytes at `text` (its newlines and the two bytes after each).
void buildKeyIndex(const char* text, size_t length, KeyIndex* index);

// After `step` bytes were put in at `at` of a text that `index` described (bytes from `at`
// moved up by `step`), describes the new text of `length` bytes.
void noteInsertion(const char* text, size_t length, size_t at, size_t step, KeyIndex* index);

// Narrows the stretch [*from, *end) of a text that `index` describes to the part where the
// `keyLength` bytes at `key` (a newline and at least one character) can occur; *from >= *end
// when they cannot occur at all. The first occurrence inside the narrowed stretch is the
// first occurrence inside the given one.
void searchWindow(const KeyIndex& index, const char* key, size_t keyLength, size_t* from,
                  size_t* end);

}  // namespace qm
