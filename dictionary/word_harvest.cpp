#include "dictionary/word_harvest.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "dictionary/dictionary_file.h"
#include "dictionary/dictionary_state.h"
#include "dictionary/word_list_merge.h"
#include "dictionary/work_buffer.h"
#include "engine/prefix_matcher.h"
#include "engine/show_message.h"
#include "os/open_file.h"

namespace qm {

namespace {

// The table of seen words: at most kSeenSlots slots (a power of two), starting small so that
// it stays in the caches, and at most half of them used. Between two folds a chunk adds
// fewer than 30,000 words and 90,000 arena bytes; past the counts below, a fold starts the
// table again from the result's words.
constexpr unsigned kSeenSlots = 1u << 17;
constexpr unsigned kSmallestSeenTable = 1u << 12;
constexpr unsigned kSeenRebuildCount = 40000;
constexpr size_t kSeenArenaSize = 256 * 1024;
constexpr size_t kSeenRebuildBytes = 128 * 1024;

#if !defined(__SSE2__)
// The word-character class as a table, taken once from isWordBreak.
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
#endif

// Bit i set when byte i of the 64 at `p` is a word character; in *high, when it is a byte of
// 128 or more.
uint64_t wordBits(const unsigned char* p, uint64_t* high) {
#if defined(__SSE2__)
  uint64_t bits = 0;
  *high = 0;
  for (int k = 0; k < 4; ++k) {
    __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
    // A byte is in [lo, lo + n) when x - lo - 128, read signed, is below n - 128.
    auto within = [&](char lo, int n) {
      __m128i shifted = _mm_sub_epi8(x, _mm_set1_epi8(static_cast<char>(lo + 128)));
      return _mm_cmplt_epi8(shifted, _mm_set1_epi8(static_cast<char>(n - 128)));
    };
    __m128i digit = within('0', 10);
    __m128i letter = _mm_sub_epi8(_mm_or_si128(x, _mm_set1_epi8(0x20)),
                                  _mm_set1_epi8(static_cast<char>('a' + 128)));
    letter = _mm_cmplt_epi8(letter, _mm_set1_epi8(static_cast<char>(26 - 128)));
    __m128i underscore = _mm_cmpeq_epi8(x, _mm_set1_epi8('_'));
    __m128i word = _mm_or_si128(_mm_or_si128(digit, letter), underscore);
    bits |= static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(word))) << (16 * k);
    *high |= static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(x))) << (16 * k);
  }
  return bits;
#else
  const bool* isWord = wordCharacters().isWord;
  uint64_t bits = 0;
  *high = 0;
  for (int i = 0; i < 64; ++i) {
    bits |= static_cast<uint64_t>(isWord[p[i]]) << i;
    *high |= static_cast<uint64_t>(p[i] >> 7) << i;
  }
  return bits;
#endif
}

// The 8 bytes at `p` (which may run past the word: every buffer here has room after its
// words), the first of them in the lowest byte, with those from byte `keep` on cleared.
uint64_t loadBytes(const unsigned char* p, int keep) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  // keep is at least 1; the shift is computed without a branch (word lengths vary).
  return v & (~uint64_t{0} >> (8 * (8 - std::min(keep, 8))));
}

// Byte order, unsigned; a prefix first. Reads up to 7 bytes past each word.
int compareWords(const unsigned char* a, int aLength, const unsigned char* b, int bLength) {
  int common = std::min(aLength, bLength);
  for (int i = 0; i < common; i += 8) {
    uint64_t x = loadBytes(a + i, common - i), y = loadBytes(b + i, common - i);
    if (x != y) return __builtin_bswap64(x) < __builtin_bswap64(y) ? -1 : 1;
  }
  return aLength - bLength;
}

bool sameWords(const unsigned char* a, const unsigned char* b, int length) {
  for (int i = 0; i < length; i += 8) {
    if (loadBytes(a + i, length - i) != loadBytes(b + i, length - i)) return false;
  }
  return true;
}

// Words already in the output, or already stored in the chunk being gathered: fixed storage,
// open addressing over offsets into an arena of length-prefixed words.
struct SeenWords {
  uint32_t* slots;  // offset + 1 into arena, 0 when free; kSeenSlots of them at most
  unsigned char* arena;
  size_t used;
  unsigned count;
  unsigned mask;  // slots in use - 1: kept small while few words are seen, for the caches

  void clear() {
    mask = kSmallestSeenTable - 1;
    std::memset(slots, 0, (mask + 1) * sizeof *slots);
    used = 0;
    count = 0;
  }
  // Doubles the table, putting every word of the arena in again.
  void grow() {
    mask = mask * 2 + 1;
    std::memset(slots, 0, (mask + 1) * sizeof *slots);
    for (size_t at = 0; at < used; at += 1 + arena[at]) {
      unsigned i = hash(arena + at + 1, arena[at]) & mask;
      while (slots[i] != 0) i = (i + 1) & mask;
      slots[i] = static_cast<uint32_t>(at + 1);
    }
  }
  static uint32_t hash(const unsigned char* w, int length) {
    uint64_t h = 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(length);
    for (int i = 0; i < length; i += 8) {
      h = (h ^ loadBytes(w + i, length - i)) * 0xFF51AFD7ED558CCDull;
    }
    return static_cast<uint32_t>(h >> 32);
  }
  // The slot that holds the word, or the free slot where it would go.
  unsigned find(const unsigned char* w, int length) const {
    unsigned i = hash(w, length) & mask;
    for (;; i = (i + 1) & mask) {
      uint32_t s = slots[i];
      if (s == 0) return i;
      const unsigned char* e = arena + s - 1;
      if (e[0] == length && sameWords(e + 1, w, length)) return i;
    }
  }
  // Adds the word; false when it was there already. A word that finds no room is not added
  // and counts as new: storing a word twice changes nothing.
  bool add(const unsigned char* w, int length) {
    unsigned i = find(w, length);
    if (slots[i] != 0) return false;
    if (used + 1 + static_cast<size_t>(length) > kSeenArenaSize || count >= kSeenSlots / 2) {
      return true;
    }
    slots[i] = static_cast<uint32_t>(used + 1);
    arena[used] = static_cast<unsigned char>(length);
    std::memcpy(arena + used + 1, w, static_cast<size_t>(length));
    used += 1 + static_cast<size_t>(length);
    if (++count > mask / 2 && mask + 1 < kSeenSlots) grow();
    return true;
  }
};

// The buffers of one harvest, taken from the work buffers and given back together.
struct HarvestBuffers {
  char* store = nullptr;         // the chunk's words
  const char** table = nullptr;  // the chunk's table of stored words
  char* sorted = nullptr;        // the chunk's word list
  unsigned char* block = nullptr;  // the block of text read, with 64 bytes after it
  uint32_t* seenSlots = nullptr;
  unsigned char* seenArena = nullptr;

  // Whether every buffer could be had; release() gives back what was.
  bool obtain() {
    store = static_cast<char*>(obtainWorkBuffer(kWorkBufferSize));
    table = static_cast<const char**>(obtainWorkBuffer(kWordTableSize * sizeof(char*)));
    sorted = static_cast<char*>(obtainWorkBuffer(kWorkBufferSize));
    block = static_cast<unsigned char*>(obtainWorkBuffer(kHarvestReadSize + 64));
    seenSlots = static_cast<uint32_t*>(obtainWorkBuffer(kSeenSlots * sizeof(uint32_t)));
    seenArena = static_cast<unsigned char*>(obtainWorkBuffer(kSeenArenaSize + 8));
    return store != nullptr && table != nullptr && sorted != nullptr && block != nullptr &&
           seenSlots != nullptr && seenArena != nullptr;
  }
  void release() {
    releaseWorkBuffer(store);
    releaseWorkBuffer(table);
    releaseWorkBuffer(sorted);
    releaseWorkBuffer(block);
    releaseWorkBuffer(seenSlots);
    releaseWorkBuffer(seenArena);
  }
};

struct Chunk {
  char* store;         // words with their terminators, the first at offset 1
  const char** table;  // the words of this chunk that are stored, in the order found
  char* sorted;        // this chunk's word list
  int position;        // bytes every accepted word takes, stored or not: where the chunk ends
  int storedAt;        // bytes of store in use
  int count;           // stored words
  bool accepted;       // some word was accepted into this chunk
};

// The chunk and merge steps: accept() gathers the words found into a chunk, closeChunk()
// sorts a full chunk and folds it into the output; what tells a word that can make no
// difference to the result is kept here too.
struct Harvester {
  Chunk chunk;
  SeenWords seen;
  char* output;
  uint16_t* outputLength;
  int minimum;
  bool outputUncut;  // the output is the first chunk's list, which no merge has cut yet
  bool full;         // the output passed the merge limit: no later word can follow its last
  unsigned char last[kHarvestWordLimit + 8];  // the output's last word, while full
  int lastLength = 0;

  // An empty chunk and output, in the buffers given; every word has at least one
  // character, whatever `minimumLength` says.
  void start(const HarvestBuffers& buffers, char* out, uint16_t* outLength,
             int16_t minimumLength) {
    chunk.store = buffers.store;
    chunk.table = buffers.table;
    chunk.sorted = buffers.sorted;
    chunk.position = chunk.storedAt = chunk.count = 0;
    chunk.accepted = false;
    seen.slots = buffers.seenSlots;
    seen.arena = buffers.seenArena;
    seen.clear();
    output = out;
    outputLength = outLength;
    minimum = minimumLength < 1 ? 1 : minimumLength;
    outputUncut = false;
    full = false;
  }

  void noteOutput() {
    full = *outputLength > kMergeOutputLimit;
    const char* end = output + *outputLength;
    const char* p = end;
    while (p > output && p[-1] != '\n') --p;
    lastLength = static_cast<int>(std::min<ptrdiff_t>(end - p, kHarvestWordLimit));
    std::memcpy(last, p, static_cast<size_t>(lastLength));
  }
  void rebuildSeen() {
    seen.clear();
    const unsigned char* p = reinterpret_cast<const unsigned char*>(output);
    const unsigned char* end = p + *outputLength;
    while (p < end) {
      const unsigned char* word = p + 1;
      const void* newline = std::memchr(word, '\n', static_cast<size_t>(end - word));
      const unsigned char* next =
          newline != nullptr ? static_cast<const unsigned char*>(newline) : end;
      if (next > word) seen.add(word, static_cast<int>(next - word));
      p = next;
    }
  }

  // A word that can make no difference to the result: one the output or this chunk already
  // holds, or one after the output's last word once the output is full.
  bool adds(const unsigned char* w, int length) {
    if (full && compareWords(w, length, last, lastLength) > 0) return false;
    return seen.add(w, length);
  }

  // Takes a word of an accepted length into the chunk.
  void accept(const unsigned char* w, int length) {
    chunk.accepted = true;
    if (adds(w, length)) {
      chunk.storedAt += 1;
      char* stored = chunk.store + chunk.storedAt;
      std::memcpy(stored, w, static_cast<size_t>(length));
      stored[length] = 0;
      chunk.table[chunk.count++] = stored;
      chunk.storedAt += length;
    }
    chunk.position += 1 + length;
    if (chunk.position >= kChunkLimit) closeChunk();
  }

  // Sorts the chunk's words and folds them into the output, then empties the chunk. What
  // the plain fold of every word would give: the skipped words change neither the list
  // nor the messages.
  __attribute__((noinline)) void closeChunk() {
    if (chunk.accepted) {
      if (*outputLength == 0) {
        sortUniqueWords(chunk.table, chunk.count, output, outputLength);
        outputUncut = true;
      } else if (chunk.count > 0) {
        uint16_t sortedLength;
        sortUniqueWords(chunk.table, chunk.count, chunk.sorted, &sortedLength);
        joinBuf(output, chunk.sorted, output, outputLength);
        outputUncut = false;
      } else if (*outputLength > kMergeOutputLimit) {
        // Every word was skipped: the fold would only have cut a full output and said so.
        if (outputUncut) {
          joinBuf(output, "", output, outputLength);
          outputUncut = false;
        } else {
          showMessage("Quillmate Buffer Full in joinBuf", "");
        }
      }
      noteOutput();
      // A fold that stopped short of the limit (a 59-byte word did not fit) left out words
      // that a later fold may still take.
      if ((!full && *outputLength == kMergeOutputLimit) || seen.count > kSeenRebuildCount ||
          seen.used > kSeenRebuildBytes) {
        rebuildSeen();
      }
    }
    chunk.position = 0;
    chunk.storedAt = 0;
    chunk.count = 0;
    chunk.accepted = false;
  }
};

// Finding the words: splits the text, block by block, into runs of word characters and hands
// the harvester each run that is a word: shorter than the limit, at least the minimum long,
// touching no byte of 128 or more on either side. A run may go on past a block: its first
// bytes (up to 60, enough to tell a dropped run) and its length so far wait here.
struct RunScanner {
  unsigned char carried[kHarvestWordLimit + 8];
  int carriedLength = 0;
  bool inRun = false;
  bool afterNonAscii = false;  // the byte before the current run is one of 128 or more
  unsigned char previous = 0;  // the last byte of the previous block

  // Scans the `n` bytes of `block`, which has 64 zero bytes after them.
  void scan(const unsigned char* block, size_t n, Harvester& h) {
    // The state lives in locals while the block is scanned: the harvester's stores could
    // otherwise be taken to change it after every word.
    int carriedLength = this->carriedLength;
    bool inRun = this->inRun;
    bool afterNonAscii = this->afterNonAscii;
    size_t runStart = 0;  // where the current run's bytes in this block begin
    // A run ends at the first byte after it that is no word character: its stop.
    auto endRun = [&](size_t stop, bool stopIsHigh) {
      inRun = false;
      int length = carriedLength + static_cast<int>(stop - runStart);
      bool kept = !afterNonAscii && !stopIsHigh && length < kHarvestWordLimit;
      if (kept && carriedLength > 0) {
        std::memcpy(carried + carriedLength, block + runStart, stop - runStart);
        if (length >= h.minimum) h.accept(carried, length);
      } else if (kept && length >= h.minimum) {
        h.accept(block + runStart, length);
      }
      carriedLength = 0;
    };
    uint64_t before = inRun ? 1 : 0;  // whether the byte before these 64 is a word character
    uint64_t highBefore = previous >> 7;  // whether it is a byte of 128 or more
    for (size_t base = 0; base < n; base += 64) {
      uint64_t high;
      uint64_t bits = wordBits(block + base, &high);
      if (n - base < 64) bits &= (uint64_t{1} << (n - base)) - 1;
      uint64_t shifted = (bits << 1) | before;
      uint64_t starts = bits & ~shifted;
      uint64_t stops = ~bits & shifted;
      uint64_t highBeforeEach = (high << 1) | highBefore;  // bit i: byte i - 1 is high
      before = bits >> 63;
      highBefore = high >> 63;
      // Starts and stops alternate; a run that began earlier takes the first stop.
      if (inRun) {
        if (stops == 0) continue;
        unsigned e = static_cast<unsigned>(__builtin_ctzll(stops));
        if (base + e >= n) break;  // the end of what was read, not of the run
        stops &= stops - 1;
        endRun(base + e, (high >> e) & 1);
      }
      while (starts != 0) {
        unsigned b = static_cast<unsigned>(__builtin_ctzll(starts));
        starts &= starts - 1;
        runStart = base + b;
        afterNonAscii = (highBeforeEach >> b) & 1;
        inRun = true;
        if (stops == 0) break;
        unsigned e = static_cast<unsigned>(__builtin_ctzll(stops));
        if (base + e >= n) break;
        stops &= stops - 1;
        endRun(base + e, (high >> e) & 1);
      }
    }
    if (inRun) {
      // The block ends inside a run: keep what the next block needs.
      size_t have = n - runStart;
      size_t room = static_cast<size_t>(kHarvestWordLimit - carriedLength);
      if (carriedLength < kHarvestWordLimit) {
        std::memcpy(carried + carriedLength, block + runStart, std::min(have, room));
      }
      carriedLength = static_cast<int>(std::min<size_t>(kHarvestWordLimit, carriedLength + have));
    }
    previous = block[n - 1];
    this->carriedLength = carriedLength;
    this->inRun = inRun;
    this->afterNonAscii = afterNonAscii;
  }

  // The end of the text ends a run that is still open.
  void finish(Harvester& h) {
    if (inRun && !afterNonAscii && carriedLength < kHarvestWordLimit &&
        carriedLength >= h.minimum) {
      h.accept(carried, carriedLength);
    }
  }
};

// The read step: the text of `stream`, block by block into `block` (kHarvestReadSize bytes
// and 64 more), each scanned for words; the dictionaryState's harvestProgress, when set, is
// told the bytes read after each block.
void readText(FILE* stream, unsigned char* block, RunScanner& scanner, Harvester& h) {
  const HarvestProgress progress = dictionaryState.harvestProgress;
  for (;;) {
    size_t n = std::fread(block, 1, kHarvestReadSize, stream);
    if (n == 0) break;
    std::memset(block + n, 0, 64);
    scanner.scan(block, n, h);
    if (progress != nullptr) progress(static_cast<long long>(ftello(stream)));
  }
}

}  // namespace

void sortUniqueWords(const char** table, int count, char* output, uint16_t* outputLength) {
  std::sort(table, table + count,
            [](const char* a, const char* b) { return std::strcmp(a, b) < 0; });
  size_t n = 0;
  const char* previous = nullptr;
  for (int i = 0; i < count; ++i) {
    const char* word = table[i];
    if (previous != nullptr && std::strcmp(previous, word) == 0) continue;
    size_t length = std::strlen(word);
    output[n] = '\n';
    std::memcpy(output + n + 1, word, length);
    n += 1 + length;
    previous = word;
  }
  output[n] = 0;
  *outputLength = static_cast<uint16_t>(n);
}

int16_t harvestWords(const char* path, char* output, uint16_t* outputLength,
                     int16_t minimumLength) {
  output[0] = 0;
  *outputLength = 0;
  HarvestBuffers buffers;
  if (!buffers.obtain()) {
    showMessage("Memory Allocation Error", "");
    buffers.release();
    return 1;
  }
  // A regular file only: a pipe or device would never end, or wait for a writer.
  FILE* stream = os::openFile(path, os::OpenMode::kReadRegular);
  if (stream == nullptr) {
    reportCannotOpen(path);
    buffers.release();
    return 1;
  }
  Harvester h;
  h.start(buffers, output, outputLength, minimumLength);
  RunScanner scanner;
  readText(stream, buffers.block, scanner, h);
  scanner.finish(h);
  h.closeChunk();

  int16_t result = std::ferror(stream) ? 16 : 0;
  std::fclose(stream);
  buffers.release();
  return result;
}

}  // namespace qm
