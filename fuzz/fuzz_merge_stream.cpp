// Fuzzes the merges over arbitrary bytes: the input is split into an in-memory word list and
// a word-list stream, which are joined, added and subtracted in every direction.
#include <cstdio>
#include <cstring>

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
  return 0;
}
