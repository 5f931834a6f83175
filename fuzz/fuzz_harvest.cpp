// Fuzzes word harvesting over arbitrary text. The first byte picks the minimum length. The
// output must be a sorted list of distinct words of accepted length; while it stays within
// the limit it must be exactly the set of the text's words, and always exactly what the
// plain byte-at-a-time harvest of the tests gives.
#include <cstring>
#include <set>
#include <string>

#include "dictionary/word_harvest.h"
#include "engine/prefix_matcher.h"
#include "fuzz/fuzz_support.h"
#include "tests/dictionary/harvest_reference.h"

namespace {
char* output = nullptr;
char* reference = nullptr;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qm::fuzz::setUp();
  if (output == nullptr) output = new char[qm::kTextCapacity];
  if (reference == nullptr) reference = new char[qm::kTextCapacity];
  if (size < 1) return 0;
  int16_t minimum = static_cast<int16_t>(2 + data[0] % 10);
  std::string path = qm::fuzz::scratchPath("text.txt");
  qm::fuzz::writeBytes(path, data + 1, size - 1);

  uint16_t length = 0;
  qm::fuzz::check(qm::harvestWords(path.c_str(), output, &length, minimum) == 0, "harvest failed");
  qm::fuzz::checkMergeOutput(output, length, "harvestWords");
  uint16_t referenceLength = 0;
  qm::test::referenceHarvestWords(path.c_str(), reference, &referenceLength, minimum);
  qm::fuzz::check(referenceLength == length && std::memcmp(reference, output, length + 1u) == 0,
                  "harvest differs from the plain one");

  // The expected set, straight from the definition of a word.
  // A run of word characters next to a byte of 128 or more is a piece of a foreign word.
  std::set<std::string> words;
  std::string word;
  size_t expectedBytes = 0;
  bool afterHighByte = false;
  for (size_t i = 1; i <= size; ++i) {
    int c = i < size ? data[i] : -1;
    if (!qm::isWordBreak(c)) {
      word += static_cast<char>(c);
      continue;
    }
    const bool touches = afterHighByte || c >= 128;
    if (!touches && word.size() >= static_cast<size_t>(minimum) && word.size() < 60 &&
        words.insert(word).second) {
      expectedBytes += 1 + word.size();
    }
    word.clear();
    afterHighByte = c >= 128;
  }
  std::string got(output, length);
  std::string previous;
  size_t start = 1;
  size_t count = 0;
  while (start <= got.size() && !got.empty()) {
    size_t end = got.find('\n', start);
    if (end == std::string::npos) end = got.size();
    std::string entry = got.substr(start, end - start);
    qm::fuzz::check(words.count(entry) == 1, "a harvested word is not in the text");
    qm::fuzz::check(count == 0 || previous < entry, "harvest not sorted and distinct");
    previous = entry;
    ++count;
    start = end + 1;
  }
  if (expectedBytes <= 59940) qm::fuzz::check(count == words.size(), "words missing");
  return 0;
}
