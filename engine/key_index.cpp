#include "engine/key_index.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qm {

namespace {

// 1..63 for the word characters in byte order, 0 for every other byte.
struct ClassTable {
  uint8_t of[256] = {};
  constexpr ClassTable() {
    uint8_t next = 1;
    for (int c = 0; c < 256; ++c) {
      bool word = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                  c == '_';
      if (word) of[c] = next++;
    }
  }
};
constexpr ClassTable kClasses;

unsigned classOf(char c) { return kClasses.of[static_cast<unsigned char>(c)]; }

// Adds `step` to each of the `count` values at `values` that is at least `at`; the
// saturating add keeps kNoEntry.
void shiftFrom(uint16_t* values, int count, unsigned at, unsigned step) {
  int i = 0;
#if defined(__SSE2__)
  // Unsigned 16-bit compares are signed ones after flipping the top bit.
  const __m128i flip = _mm_set1_epi16(static_cast<short>(0x8000));
  const __m128i atFlipped = _mm_set1_epi16(static_cast<short>(at ^ 0x8000));
  const __m128i add = _mm_set1_epi16(static_cast<short>(step));
  for (; i + 8 <= count; i += 8) {
    __m128i* p = reinterpret_cast<__m128i*>(values + i);
    __m128i v = _mm_loadu_si128(p);
    __m128i stays = _mm_cmplt_epi16(_mm_xor_si128(v, flip), atFlipped);
    _mm_storeu_si128(p, _mm_adds_epu16(v, _mm_andnot_si128(stays, add)));
  }
#endif
  for (; i < count; ++i) {
    unsigned v = values[i];
    unsigned moved = v + (v >= at ? step : 0);
    values[i] = static_cast<uint16_t>(moved > kNoEntry ? kNoEntry : moved);
  }
}

// Puts the entry whose newline is at `at`, first byte `a` and second byte `b` (or none, when
// `hasSecond` is false), into the index.
void include(KeyIndex* index, char a, char b, bool hasSecond, unsigned at) {
  unsigned c = classOf(a);
  if (index->first[c] > index->last[c]) {
    index->first[c] = index->last[c] = static_cast<uint16_t>(at);
  } else if (at < index->first[c]) {
    // The pair slots count from `first`: they move up by as much as it moves down.
    uint16_t by = static_cast<uint16_t>(index->first[c] - at);
    for (int d = 0; d < kByteClasses; ++d) {
      if (index->pairFirst[c][d] > index->pairLast[c][d]) continue;
      index->pairFirst[c][d] = static_cast<uint16_t>(index->pairFirst[c][d] + by);
      index->pairLast[c][d] = static_cast<uint16_t>(index->pairLast[c][d] + by);
    }
    index->first[c] = static_cast<uint16_t>(at);
  } else if (at > index->last[c]) {
    index->last[c] = static_cast<uint16_t>(at);
  }
  if (!hasSecond) return;
  unsigned d = classOf(b);
  unsigned offset = at - index->first[c];
  if (offset < index->pairFirst[c][d]) index->pairFirst[c][d] = static_cast<uint16_t>(offset);
  if (offset > index->pairLast[c][d]) index->pairLast[c][d] = static_cast<uint16_t>(offset);
}

// Puts the newlines at positions from..to-1 of the `length` bytes at `text` into the index.
void includeNewlines(const char* text, size_t length, size_t from, size_t to, KeyIndex* index) {
  for (size_t q = from; q < to; ++q) {
    const void* at = std::memchr(text + q, '\n', to - q);
    if (at == nullptr) return;
    q = static_cast<size_t>(static_cast<const char*>(at) - text);
    if (q + 1 >= length) return;  // a newline at the very end starts no entry a key can hit
    include(index, text[q + 1], q + 2 < length ? text[q + 2] : 0, q + 2 < length,
            static_cast<unsigned>(q));
  }
}

}  // namespace

void buildKeyIndex(const char* text, size_t length, KeyIndex* index) {
  for (int c = 0; c < kByteClasses; ++c) {
    index->first[c] = kNoEntry;
    index->last[c] = 0;
    for (int d = 0; d < kByteClasses; ++d) {
      index->pairFirst[c][d] = kNoEntry;
      index->pairLast[c][d] = 0;
    }
  }
  index->describedLength = static_cast<uint16_t>(length);
  index->usable = length < kNoEntry ? 1 : 0;
  if (index->usable != 0) includeNewlines(text, length, 0, length, index);
}

void noteInsertion(const char* text, size_t length, size_t at, size_t step, KeyIndex* index) {
  if (length >= kNoEntry) {
    index->usable = 0;
    return;
  }
  const unsigned from = static_cast<unsigned>(at), by = static_cast<unsigned>(step);
  for (int c = 0; c < kByteClasses; ++c) {
    unsigned first = index->first[c], last = index->last[c];
    if (first > last || last < from) continue;  // no entries, or all before the new bytes
    if (first >= from) {
      index->first[c] = static_cast<uint16_t>(first + by);  // all of them moved
    } else {
      // The new bytes lie among this class's entries: those after them moved.
      shiftFrom(index->pairFirst[c], kByteClasses, from - first, by);
      shiftFrom(index->pairLast[c], kByteClasses, from - first, by);
    }
    index->last[c] = static_cast<uint16_t>(last + by);
  }
  // Only the newlines whose next two bytes changed: the two before the new bytes and those
  // among them. Every other one kept its bytes and, from `at` on, moved with its slots.
  size_t rescanFrom = at >= 2 ? at - 2 : 0;
  size_t rescanTo = at + step < length ? at + step : length;
  includeNewlines(text, length, rescanFrom, rescanTo, index);
  index->describedLength = static_cast<uint16_t>(length);
}

void searchWindow(const KeyIndex& index, const char* key, size_t keyLength, size_t* from,
                  size_t* end) {
  if (keyLength < 2 || key[0] != '\n') return;
  unsigned c = classOf(key[1]);
  size_t first = index.first[c], last = index.last[c];
  if (first <= last && keyLength > 2) {
    unsigned d = classOf(key[2]);
    size_t pairFirst = index.pairFirst[c][d], pairLast = index.pairLast[c][d];
    if (pairFirst > pairLast) {
      *from = *end;
      return;
    }
    last = first + pairLast;
    first += pairFirst;
  }
  if (first > last) {
    *from = *end;
    return;
  }
  if (*from < first) *from = first;
  if (last + keyLength < *end) *end = last + keyLength;
}

}  // namespace qm
