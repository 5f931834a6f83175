#include "shell/dictionary_path_file.h"

#include <cstdio>
#include <cstring>

namespace qm {

bool readDictionaryPathFile(const char* file, char path[kPathBufferSize]) {
  std::FILE* stream = std::fopen(file, "rb");
  if (stream == nullptr) return false;
  char bytes[kPathBufferSize] = {};
  size_t count = std::fread(bytes, 1, sizeof bytes, stream);
  std::fclose(stream);
  if (count == 0 || bytes[0] == '\0') return false;
  std::memcpy(path, bytes, count);
  path[kPathLimit] = '\0';
  return true;
}

void writeDictionaryPathFile(const char* file, const char path[kPathBufferSize]) {
  std::FILE* stream = std::fopen(file, "wb");
  if (stream == nullptr) return;
  std::fwrite(path, 1, kPathBufferSize, stream);
  std::fclose(stream);
}

}  // namespace qm
