// Fuzzes the merges over arbitrary bytes: the input is split into an in-memory word list and
// a word-list stream, which are joined, added and subtracted in every direction, then merged
// three ways with the two pieces as base and theirs.
#include <cstdio>
#include <cstring>

#include "dictionary/three_way_merge.h"
#include "dictionary/word_list_merge.h"
#include "fuzz/fuzz_support.h"

namespace {

qm::DictionaryBuffer* list = nullptr;
char* other = nullptr;
char* separate = nullptr;

FILE* streamOver(const uint8_t* data, size_t size) {
  if (size == 0) return std::fopen("/dev/null", "rb");
  return fmemopen(const_cast<uint8_t*>(data), size, "rb");
}

// Puts at most 59,999 bytes of `data` into `buffer` as a zero-terminated list; a zero byte
// in the data ends it early, as it would end any list in memory.
unsigned fill(char* buffer, const uint8_t* data, size_t size) {
  size_t n = size < static_cast<size_t>(qm::kMaxTextLength) ? size : qm::kMaxTextLength;
  std::memcpy(buffer, data, n);
  buffer[n] = 0;
  return static_cast<unsigned>(std::strlen(buffer));
}

// The three-way merge keeps entries whole: each one non-empty, each greater than the one
// before it, all within the list's room.
void checkSortedOnce(const char* text, unsigned length) {
  qm::fuzz::check(length <= static_cast<unsigned>(qm::kMaxTextLength), "mergeThreeWays: length");
  qm::fuzz::check(text[length] == 0 && std::strlen(text) == length, "mergeThreeWays: end");
  qm::fuzz::check(length == 0 || text[0] == '\n', "mergeThreeWays: first newline");
  const char* previous = nullptr;
  size_t previousLength = 0;
  for (unsigned at = 0; at < length;) {
    const char* word = text + at + 1;
    const char* end = static_cast<const char*>(std::memchr(word, '\n', length - at - 1));
    size_t n = end == nullptr ? text + length - word : static_cast<size_t>(end - word);
    qm::fuzz::check(n > 0, "mergeThreeWays: empty entry");
    if (previous != nullptr) {
      int c = std::memcmp(previous, word, n < previousLength ? n : previousLength);
      qm::fuzz::check(c < 0 || (c == 0 && previousLength < n), "mergeThreeWays: order");
    }
    previous = word;
    previousLength = n;
    at += static_cast<unsigned>(n) + 1;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qm::fuzz::setUp();
  if (list == nullptr) {
    list = qm::createDictionaryBuffer();
    other = new char[qm::kTextCapacity];
    separate = new char[qm::kTextCapacity];
  }
  if (size < 2) return 0;
  size_t split = (static_cast<size_t>(data[0]) << 8 | data[1]) % (size - 1);
  const uint8_t* first = data + 2;
  size_t firstSize = split;
  const uint8_t* second = first + firstSize;
  size_t secondSize = size - 2 - split;

  list->textLength = static_cast<uint16_t>(fill(list->text, first, firstSize));
  fill(other, second, secondSize);

  uint16_t length = 0;
  qm::joinBuf(other, list->text, separate, &length);
  qm::fuzz::checkMergeOutput(separate, length, "joinBuf into a separate buffer");
  qm::joinBuf(list->text, list->text, list->text, &list->textLength);
  qm::fuzz::checkMergeOutput(list->text, list->textLength, "joinBuf of a list with itself");

  qm::addBufFromDisk(list, streamOver(second, secondSize));
  qm::fuzz::checkMergeOutput(list->text, list->textLength, "addBufFromDisk");

  FILE* stream = streamOver(second, secondSize);
  qm::fuzz::check(stream != nullptr, "no stream");
  qm::fuzz::check(qm::subBufFromDisk(list->text, stream, list->text, &list->textLength) == 0,
                  "subBufFromDisk failed");
  std::fclose(stream);
  qm::fuzz::checkMergeOutput(list->text, list->textLength, "subBufFromDisk");

  qm::joinIntoDictionary(other, list);
  qm::fuzz::checkMergeOutput(list->text, list->textLength, "joinIntoDictionary");

  fill(separate, first, firstSize);
  qm::fuzz::check(qm::mergeThreeWays(list, other, separate) == 0, "mergeThreeWays failed");
  checkSortedOnce(list->text, list->textLength);
  return 0;
}
