#include "os/open_file.h"

#include "os/failure_reason.h"
#include "os/posix/held_directory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace os {

namespace {

// A regular file opened for reading; O_NONBLOCK so that a pipe does not wait for a writer.
// Anything else is refused with errno EINVAL; `why` (when given) says why it was not opened.
std::FILE* openRegularFile(const char* path, std::string* why) {
  int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    sayWhy(why, errnoReason(errno));
    return nullptr;
  }
  struct stat st;
  const bool examined = fstat(fd, &st) == 0;
  if (!examined || !S_ISREG(st.st_mode)) {
    sayWhy(why, examined ? std::string("not a regular file") : errnoReason(errno));
    close(fd);
    errno = EINVAL;
    return nullptr;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::FILE* stream = fdopen(fd, "rb");
  if (stream == nullptr) {
    sayWhy(why, errnoReason(errno));
    close(fd);
  }
  return stream;
}

// The stream of the C library's open, or nullptr with `why` told the reason.
std::FILE* saidStream(std::FILE* stream, std::string* why) {
  if (stream == nullptr) sayWhy(why, errnoReason(errno));
  return stream;
}

}  // namespace

namespace {

// A file to be written directly in the private directory held, which was moved, replaced
// or opened to others since: nothing is written there (os/private_directory.h).
bool inChangedHeldDirectory(const char* path) {
  int descriptor = -1;
  const char* name = nullptr;
  if (detail::checkHeldDirectory(path, &descriptor, &name) != detail::HeldDirectoryCheck::kChanged)
    return false;
  errno = EACCES;
  return true;
}

}  // namespace

std::FILE* openFile(const char* path, OpenMode mode, std::string* why) {
  if (path == nullptr) {
    sayWhy(why, "no path");
    return nullptr;
  }
  if ((mode == OpenMode::kUpdate || mode == OpenMode::kCreatePrivate) &&
      inChangedHeldDirectory(path)) {
    sayWhy(why, "its directory was moved, replaced or opened to others");
    return nullptr;
  }
  switch (mode) {
    case OpenMode::kRead:
      return saidStream(std::fopen(path, "rbe"), why);   // "e": close-on-exec
    case OpenMode::kUpdate:
      return saidStream(std::fopen(path, "rb+e"), why);
    case OpenMode::kCreatePrivate: {
      int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
      std::FILE* stream = fd < 0 ? nullptr : fdopen(fd, "wb");
      if (stream == nullptr && fd >= 0) {
        const int error = errno;
        close(fd);
        errno = error;
      }
      return saidStream(stream, why);
    }
    case OpenMode::kReadRegular:
      return openRegularFile(path, why);
  }
  return nullptr;
}

bool followsOnlyToOurs(const char* path, TargetCheck check) {
  if (path == nullptr || path[0] == 0) return false;
  struct stat st;
  if (lstat(path, &st) != 0) return true;  // nothing there: nothing to follow
  if (!S_ISLNK(st.st_mode)) return true;
  if (stat(path, &st) != 0) return false;  // a dangling link
  if (!S_ISREG(st.st_mode) || st.st_uid != geteuid()) return false;
  return check == nullptr || check(path);
}

LinkTarget followLink(const char* path, char* target, size_t targetSize) {
  struct stat st;
  if (path == nullptr || path[0] == 0 || lstat(path, &st) != 0 || !S_ISLNK(st.st_mode)) {
    return LinkTarget::kNoLink;
  }
  char resolved[PATH_MAX];
  if (!followsOnlyToOurs(path, nullptr) || realpath(path, resolved) == nullptr ||
      std::strlen(resolved) >= targetSize) {
    return LinkTarget::kRefused;
  }
  std::strcpy(target, resolved);
  return LinkTarget::kOurs;
}

std::FILE* openDataFile(const char* path, TargetCheck check) {
  if (!followsOnlyToOurs(path, check)) return nullptr;
  return openRegularFile(path, nullptr);
}

bool fileStamp(std::FILE* file, FileStamp* stamp) {
  struct stat st;
  if (file == nullptr || fstat(fileno(file), &st) != 0) return false;
  stamp->size = static_cast<long long>(st.st_size);
  stamp->modifiedNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
  return true;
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
