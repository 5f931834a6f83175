// File: bench/bench_word_list.h
// The data the benchmarks share: a full word list made from Debian's /usr/share/dict/words
// and a real text to type (/usr/share/common-licenses/GPL-3). Plain functions; nothing here
// is measured.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace bench {

constexpr const char* kWordsPath = "/usr/share/dict/words";
constexpr const char* kTextPath = "/usr/share/common-licenses/GPL-3";
constexpr size_t kListBytes = 59900;  // a full list, with a little room left for learning

// Reads the whole file into *out; false when it cannot be read.
bool readFile(const char* path, std::string* out);

// The words of `wordsFile` (one a line) made only of word characters and at most 59 bytes
// long, sorted in byte order without duplicates, thinned evenly across the alphabet so that
// they fill at most kListBytes as newline + word entries.
std::vector<std::string> fullList(const std::string& wordsFile);

}  // namespace bench
