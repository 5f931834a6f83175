// Fuzzes quillmat.dpt: any file either leaves the dictionary path as it was (no file, an
// empty path, or a path cut short: damaged) or gives a NUL-terminated path of at most 80
// characters, the file's bytes over the start of the buffer; the buffer written back and read
// again is the same 81 bytes.
#include <cstring>

#include "fuzz/fuzz_support.h"
#include "shell/dictionary_path_file.h"

namespace {

constexpr size_t kSize = qm::kDictionaryPathFileSize;

// What the buffer holds before the read: the rest of an earlier, longer path.
void fillBefore(char path[kSize]) {
  for (size_t i = 0; i < kSize; ++i) path[i] = static_cast<char>('a' + i % 26);
  path[kSize - 1] = '\0';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qm::fuzz::setUp();
  static const std::string in = qm::fuzz::scratchPath("in.dpt");
  static const std::string out = qm::fuzz::scratchPath("out.dpt");
  qm::fuzz::writeBytes(in, data, size);

  char before[kSize];
  fillBefore(before);
  char path[kSize];
  std::memcpy(path, before, kSize);
  const qm::PathFileRead read = qm::readDictionaryPathFile(in.c_str(), path);
  size_t taken = size < kSize ? size : kSize;
  if (size < kSize && std::memchr(data, 0, size) == nullptr) {
    qm::fuzz::check(read == qm::PathFileRead::kDamaged, "a path cut short was not damaged");
    qm::fuzz::check(std::memcmp(path, before, kSize) == 0, "a damaged file changed the path");
    return 0;
  }
  if (data[0] == 0) {
    qm::fuzz::check(read == qm::PathFileRead::kNoPath, "an empty path was taken");
    qm::fuzz::check(std::memcmp(path, before, kSize) == 0, "a refused file changed the path");
    return 0;
  }
  qm::fuzz::check(read == qm::PathFileRead::kPath, "a path was refused");
  qm::fuzz::check(path[kSize - 1] == '\0', "the path is not terminated");
  qm::fuzz::check(std::strlen(path) <= static_cast<size_t>(qm::kPathLimit), "path over 80 characters");
  size_t compared = taken < kSize - 1 ? taken : kSize - 1;
  qm::fuzz::check(std::memcmp(path, data, compared) == 0, "the path differs from the file");
  qm::fuzz::check(std::memcmp(path + taken, before + taken, kSize - taken) == 0,
                  "bytes past a short file changed");

  qm::writeDictionaryPathFile(out.c_str(), path);
  char again[kSize];
  std::memset(again, 0x5A, kSize);
  qm::fuzz::check(qm::readDictionaryPathFile(out.c_str(), again) == qm::PathFileRead::kPath,
                  "the written path does not read");
  qm::fuzz::check(std::memcmp(again, path, kSize) == 0, "the path read back differs");
  return 0;
}
