#include "shell/dictionary_path_file.h"

#include <cstdio>
#include <cstring>

#include "os/file_system.h"
#include "os/open_file.h"
#include "os/replacement_file.h"

namespace qm {

namespace {

// A link to quillmat.dpt is followed only to a file no longer than one path.
bool mayBePathFile(const char* file) {
  os::PathInfo info;
  return os::pathInfo(file, &info) && info.size <= kDictionaryPathFileSize;
}

}  // namespace

PathFileRead readDictionaryPathFile(const char* file, char path[kPathBufferSize]) {
  std::FILE* stream = os::openDataFile(file, mayBePathFile);
  if (stream == nullptr) return PathFileRead::kNoPath;
  char bytes[kPathBufferSize] = {};
  size_t count = std::fread(bytes, 1, sizeof bytes, stream);
  std::fclose(stream);
  if (count < sizeof bytes && std::memchr(bytes, '\0', count) == nullptr) {
    return PathFileRead::kDamaged;
  }
  if (bytes[0] == '\0') return PathFileRead::kNoPath;
  std::memcpy(path, bytes, count);
  path[kPathLimit] = '\0';
  return PathFileRead::kPath;
}

bool writeDictionaryPathFile(const char* file, const char path[kPathBufferSize]) {
  return os::replaceFileContent(file, path, kPathBufferSize, mayBePathFile);
}

}  // namespace qm
