// File: engine/key_search.h
// The substring search under the prefix matcher: the first occurrence of a search key
// (newline + typed characters) in a stretch of a word list's text. A pure function over the
// bytes it is given; it exists so that a keystroke's search is a few fast vector compares
// per 16 bytes instead of a byte-by-byte scan.
#pragma once

#include <cstddef>

namespace qm {

// Returns the first position of the `keyLength` bytes at `key` inside the `length` bytes at
// `text`, or nullptr when they do not occur. Plain byte comparison; keyLength >= 1.
const char* findKey(const char* text, size_t length, const char* key, size_t keyLength);

}  // namespace qm
