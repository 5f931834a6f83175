// File: dictionary/word_harvest.h
// Turning a plain text file into a sorted word list without repeats: words are runs of word
// characters (ASCII letters, digits, underscore) of an accepted length that touch no byte of
// 128 or more (such a run is a piece of a word of another language), gathered in chunks
// of about 60,000 bytes, each sorted and folded into the result with joinBuf, so texts of any
// size take fixed memory. Words that cannot change the result (one already kept or gathered,
// one past the last word of a full result) are counted into their chunk but not stored, so a
// text that repeats itself costs little more than reading it. The caller owns the output
// buffer. Start with harvestWords.
#pragma once

#include <cstdint>

namespace qm {

constexpr int kHarvestWordLimit = 60;     // words this long or longer are dropped
constexpr int kChunkLimit = 59940;        // a chunk is sorted once its store reaches this
constexpr int kWordTableSize = 30000;     // words in one chunk: each takes at least 2 bytes
constexpr int kHarvestReadSize = 1 << 17; // bytes read at a time: a block that stays in cache

// Fills `output` (60,000 bytes) with the sorted, distinct words of the file at `path` that
// have at least `minimumLength` and fewer than 60 characters and touch no byte of 128 or more
// on either side, and `outputLength` with its
// length. Returns 0; 16 after a read error (what was read is kept); 1 when memory could not
// be had ("Memory Allocation Error") or the file could not be opened as a regular file
// ("Cannot open file ..."; a pipe or device is never read: it could go on for ever). The output is a terminated word list in every case, the empty one on failure. Once
// the result passes 59,940 bytes, "Quillmate Buffer Full in joinBuf" is shown for each chunk
// that no longer fits, and the alphabetically first words are kept. While it reads, the
// dictionaryState's harvestProgress, when set, is told the bytes read now and then.
int16_t harvestWords(const char* path, char* output, uint16_t* outputLength,
                     int16_t minimumLength);

// Sorts the `count` zero-terminated words of `table` in unsigned byte order and writes each
// distinct word once as newline + word into `output`, then a terminating zero; the length
// (the zero not counted) goes to `outputLength`. `output` must hold every word plus one byte
// each and the terminator.
void sortUniqueWords(const char** table, int count, char* output, uint16_t* outputLength);

}  // namespace qm
