// The harvest as it was first written, one byte at a time through getc: the reference that
// the harvest of dictionary/word_harvest.cpp must match byte for byte, message for message.
#include "tests/dictionary/harvest_reference.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "dictionary/dictionary_file.h"
#include "dictionary/dictionary_state.h"
#include "dictionary/word_list_merge.h"
#include "dictionary/word_harvest.h"
#include "dictionary/work_buffer.h"
#include "engine/prefix_matcher.h"
#include "engine/show_message.h"

namespace qm::test {

namespace {

// The word-character class as a table, taken once from isWordBreak: the harvest asks it for
// every byte of the file.
struct WordCharacters {
  bool isWord[256];
  WordCharacters() {
    for (int c = 0; c < 256; ++c) isWord[c] = !isWordBreak(c);
  }
};

const WordCharacters& wordCharacters() {
  static const WordCharacters table;
  return table;
}

struct Chunk {
  char* store;         // words with their terminators, the first at offset 1
  const char** table;  // the words of this chunk, in the order found
  char* sorted;        // this chunk's word list
  int position;
  int count;
};

// Sorts the chunk's words and folds them into the output, then empties the chunk.
void closeChunk(Chunk* chunk, char* output, uint16_t* outputLength) {
  if (chunk->count > 0) {
    if (*outputLength == 0) {
      sortUniqueWords(chunk->table, chunk->count, output, outputLength);
    } else {
      uint16_t sortedLength;
      sortUniqueWords(chunk->table, chunk->count, chunk->sorted, &sortedLength);
      joinBuf(output, chunk->sorted, output, outputLength);
    }
  }
  chunk->position = 0;
  chunk->count = 0;
}

}  // namespace

int16_t referenceHarvestWords(const char* path, char* output, uint16_t* outputLength,
                     int16_t minimumLength) {
  output[0] = 0;
  *outputLength = 0;
  Chunk chunk;
  chunk.store = static_cast<char*>(obtainWorkBuffer(kWorkBufferSize));
  chunk.table = static_cast<const char**>(obtainWorkBuffer(kWordTableSize * sizeof(char*)));
  chunk.sorted = static_cast<char*>(obtainWorkBuffer(kWorkBufferSize));
  chunk.position = 0;
  chunk.count = 0;
  auto release = [&chunk] {
    releaseWorkBuffer(chunk.store);
    releaseWorkBuffer(chunk.table);
    releaseWorkBuffer(chunk.sorted);
  };
  if (chunk.store == nullptr || chunk.table == nullptr || chunk.sorted == nullptr) {
    showMessage("Memory Allocation Error", "");
    release();
    return 1;
  }
  FILE* stream = openOrComplain(path, "rb");
  if (stream == nullptr) {
    release();
    return 1;
  }

  const bool* isWord = wordCharacters().isWord;
  // Every word has at least one character, whatever the minimum says.
  int minimum = minimumLength < 1 ? 1 : minimumLength;
  char word[kHarvestWordLimit + 1];
  // Whether the delimiter just before the current run is a byte of 128 or more: a letter of
  // another language, so the run is only a piece of a word ("Stra" of "Straße").
  bool afterNonAscii = false;
  // The progress is told once in so many delimiters and words, not for every byte.
  const HarvestProgress progress = dictionaryState.harvestProgress;
  constexpr int kProgressEvery = 1 << 16;
  int untilProgress = kProgressEvery;
  int c = getc_unlocked(stream);
  while (c != EOF) {
    if (progress != nullptr && --untilProgress == 0) {
      untilProgress = kProgressEvery;
      progress(static_cast<long long>(ftello(stream)));
    }
    if (!isWord[c]) {
      afterNonAscii = c >= 128;
      c = getc_unlocked(stream);
      continue;
    }
    int length = 0;
    while (c != EOF && isWord[c]) {
      if (length < kHarvestWordLimit) word[length++] = static_cast<char>(c);
      c = getc_unlocked(stream);
    }
    // c now holds the delimiter that ended the word, or the end of the file.
    const bool touchesNonAscii = afterNonAscii || c >= 128;
    if (length >= minimum && length < kHarvestWordLimit && !touchesNonAscii) {
      chunk.position += 1;
      char* stored = chunk.store + chunk.position;
      std::memcpy(stored, word, static_cast<size_t>(length));
      stored[length] = 0;
      chunk.table[chunk.count++] = stored;
      chunk.position += length;
      if (chunk.position >= kChunkLimit) closeChunk(&chunk, output, outputLength);
    }
  }
  closeChunk(&chunk, output, outputLength);

  int16_t result = std::ferror(stream) ? 16 : 0;
  std::fclose(stream);
  release();
  return result;
}

}  // namespace qm::test
