#include "engine/key_search.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qm {

const char* findKey(const char* text, size_t length, const char* key, size_t keyLength) {
  if (keyLength > length) return nullptr;
  size_t i = 0;
#if defined(__SSE2__)
  if (keyLength >= 2) {
    // Filter 16 positions at a time on the key's first, second and last bytes (a word's
    // newline, its first letter, the latest typed letter), then confirm the rest.
    const __m128i first = _mm_set1_epi8(key[0]);
    const __m128i second = _mm_set1_epi8(key[1]);
    const __m128i last = _mm_set1_epi8(key[keyLength - 1]);
    for (; i + 15 + keyLength <= length; i += 16) {
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i + 1));
      const __m128i z =
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i + keyLength - 1));
      unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(
          _mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, second)),
          _mm_cmpeq_epi8(z, last))));
      while (mask != 0) {
        size_t at = i + static_cast<size_t>(__builtin_ctz(mask));
        if (std::memcmp(text + at + 2, key + 2, keyLength - 2) == 0) return text + at;
        mask &= mask - 1;
      }
    }
  }
#endif
  // The rest (or everything, without vector compares): positions i onward.
  if (keyLength == 0) return text + i;
  for (; i + keyLength <= length; ++i) {
    const void* at = std::memchr(text + i, key[0], length - keyLength + 1 - i);
    if (at == nullptr) return nullptr;
    i = static_cast<size_t>(static_cast<const char*>(at) - text);
    if (std::memcmp(text + i + 1, key + 1, keyLength - 1) == 0) return text + i;
  }
  return nullptr;
}

}  // namespace qm
