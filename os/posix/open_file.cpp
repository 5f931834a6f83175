#include "os/open_file.h"

#include <fcntl.h>
#include <unistd.h>

namespace os {

std::FILE* openFile(const char* path, OpenMode mode) {
  if (path == nullptr) return nullptr;
  switch (mode) {
    case OpenMode::kRead:
      return std::fopen(path, "rbe");   // "e": close-on-exec
    case OpenMode::kUpdate:
      return std::fopen(path, "rb+e");
    case OpenMode::kCreatePrivate: {
      int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
      if (fd < 0) return nullptr;
      std::FILE* stream = fdopen(fd, "wb");
      if (stream == nullptr) close(fd);
      return stream;
    }
  }
  return nullptr;
}

// Created 0600 under a fresh name (or with no name at all) and gone when closed.
std::FILE* openTemporaryFile() { return std::tmpfile(); }

bool setFileSize(std::FILE* file, long long size) {
  if (file == nullptr || size < 0) return false;
  if (std::fflush(file) != 0) return false;
  return ftruncate(fileno(file), static_cast<off_t>(size)) == 0;
}

bool setFileSize(const char* path, long long size) {
  if (path == nullptr || size < 0) return false;
  int fd = open(path, O_RDWR | O_CLOEXEC);
  if (fd < 0) return false;
  bool done = ftruncate(fd, static_cast<off_t>(size)) == 0;
  close(fd);
  return done;
}

}  // namespace os
