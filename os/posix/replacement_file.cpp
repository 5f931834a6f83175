#include "os/replacement_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "os/fault_injection.h"
#include "os/posix/held_directory.h"
#include "os/replacement_parts.h"

namespace os {

namespace {

// Counts one operation; true when it is to fail (errno then says why: a full disk).
bool injectedFault() {
  if (!detail::fileOperationFails()) return false;
  errno = ENOSPC;
  return true;
}

// The directory part of `filePath` ("." when it has none) into `dir`.
void directoryOf(const char* filePath, char dir[PATH_MAX]) {
  const char* slash = std::strrchr(filePath, '/');
  if (slash == nullptr) {
    std::strcpy(dir, ".");
  } else if (slash == filePath) {
    std::strcpy(dir, "/");
  } else {
    size_t n = static_cast<size_t>(slash - filePath);
    std::memcpy(dir, filePath, n);
    dir[n] = 0;
  }
}

// Makes a rename in `filePath`'s directory durable.
bool syncDirectoryOf(const char* filePath) {
  char dir[PATH_MAX];
  directoryOf(filePath, dir);
  if (injectedFault()) return false;
  int fd = open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool synced = fsync(fd) == 0 || errno == EINVAL;  // some file systems cannot sync one
  close(fd);
  return synced;
}

// The stream's bytes go to the fresh file through here, so that each write can be failed.
ssize_t writeCounted(void* cookie, const char* bytes, size_t size) {
  int fd = *static_cast<int*>(cookie);
  if (injectedFault()) return -1;
  size_t done = 0;
  while (done < size) {
    ssize_t n = write(fd, bytes + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return -1;
    done += static_cast<size_t>(n);
  }
  return static_cast<ssize_t>(size);
}

int closeNothing(void*) { return 0; }  // finishReplacement closes the descriptor itself

// mkostemp in the directory of `directory`: replaces the six X at the end of `name` until a
// new file of mode 0600 can be made there. The name need not be secret (the file is made
// exclusively); it has to be new.
int makeFreshFileAt(int directory, char* name) {
  static const char kLetters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  char* letters = name + std::strlen(name) - 6;
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  unsigned long long seed = static_cast<unsigned long long>(now.tv_nsec) ^
                            (static_cast<unsigned long long>(getpid()) << 32);
  for (int attempt = 0; attempt < 1000; ++attempt) {
    unsigned long long v = seed += 0x9E3779B97F4A7C15ull;
    for (int i = 0; i < 6; ++i, v /= 62) letters[i] = kLetters[v % 62];
    int fd = openat(directory, name, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Removes the fresh file, through the held directory where it was made there.
void removeFresh(const ReplacementFile& file) {
  if (file.directoryDescriptor >= 0) {
    unlinkat(file.directoryDescriptor, file.tempPath + file.tempNameAt, 0);
  } else {
    unlink(file.tempPath);
  }
}


}  // namespace

BeginResult beginReplacement(const char* path, ReplacementFile* file, TargetCheck check) {
  file->stream = nullptr;
  file->descriptor = -1;
  file->targetExists = false;
  file->targetSize = 0;
  file->directoryDescriptor = -1;
  if (path == nullptr || path[0] == 0 || std::strlen(path) >= sizeof file->targetPath) {
    return BeginResult::kRefused;
  }
  std::strcpy(file->targetPath, path);

  // In the private directory: only while it is the one held, and then through its handle,
  // so that nothing follows its path to another place.
  int held = -1;
  const char* heldName = nullptr;
  if (detail::checkHeldDirectory(path, &held, &heldName) == detail::HeldDirectoryCheck::kChanged) {
    return BeginResult::kRefused;
  }

  struct stat st;
  const int found = held >= 0 ? fstatat(held, heldName, &st, AT_SYMLINK_NOFOLLOW) : lstat(path, &st);
  if (found == 0) {
    if (S_ISLNK(st.st_mode)) {
      // Renaming over the link would replace the link; replace what it points to, when
      // that is ours. That file may lie anywhere: its own directory's path is used.
      held = -1;
      if (!followsOnlyToOurs(path, check)) return BeginResult::kRefused;
      if (realpath(path, file->targetPath) == nullptr) return BeginResult::kRefused;
      if (stat(file->targetPath, &st) != 0) return BeginResult::kRefused;
    } else if (S_ISDIR(st.st_mode)) {
      return BeginResult::kRefused;
    } else if (!S_ISREG(st.st_mode)) {
      return BeginResult::kNotAFile;
    }
    file->targetExists = true;
    file->targetSize = static_cast<long long>(st.st_size);
    file->targetMode = st.st_mode & 07777;
    file->targetOwner = st.st_uid;
    file->targetGroup = st.st_gid;
  } else if (errno != ENOENT) {
    return BeginResult::kRefused;
  }

  // "<dir>/.<name>.XXXXXX": hidden, in the same directory so that rename stays on one
  // file system.
  const char* slash = std::strrchr(file->targetPath, '/');
  size_t dirLength = slash == nullptr ? 0 : static_cast<size_t>(slash - file->targetPath) + 1;
  const char* name = file->targetPath + dirLength;
  int n = std::snprintf(file->tempPath, sizeof file->tempPath, "%.*s.%s.XXXXXX",
                        static_cast<int>(dirLength), file->targetPath, name);
  if (n < 0 || static_cast<size_t>(n) >= sizeof file->tempPath) return BeginResult::kRefused;
  file->directoryDescriptor = held;
  file->targetNameAt = dirLength;
  file->tempNameAt = dirLength;

  if (injectedFault()) return BeginResult::kNoNewFile;
  // Mode 0600, never an existing file.
  int fd = held >= 0 ? makeFreshFileAt(held, file->tempPath + dirLength)
                     : mkostemp(file->tempPath, O_CLOEXEC);
  if (fd < 0) return BeginResult::kNoNewFile;
  file->descriptor = fd;
  cookie_io_functions_t io = {nullptr, writeCounted, nullptr, closeNothing};
  file->stream = fopencookie(&file->descriptor, "wb", io);
  if (file->stream == nullptr) {
    close(fd);
    removeFresh(*file);
    file->descriptor = -1;
    return BeginResult::kNoNewFile;
  }
  return BeginResult::kBegun;
}

ReplaceResult finishReplacement(ReplacementFile* file, bool written) {
  bool ok = written && std::fflush(file->stream) == 0 && !std::ferror(file->stream);
  int fd = file->descriptor;
  if (ok && (injectedFault() || fsync(fd) != 0)) ok = false;
  // The new file must carry the old one's owner, group and mode. Where it cannot (the old
  // file belongs to someone else, or to a group we are not in), it is not put in its place.
  bool attributesKept = true;
  if (ok && file->targetExists) {
    attributesKept = !injectedFault() && fchown(fd, file->targetOwner, file->targetGroup) == 0 &&
                     fchmod(fd, file->targetMode) == 0;
  }
  std::fclose(file->stream);
  file->stream = nullptr;
  if (ok && injectedFault()) ok = false;
  if (close(fd) != 0) ok = false;
  file->descriptor = -1;
  if (!ok) {
    removeFresh(*file);
    return ReplaceResult::kWriteFailed;
  }
  const int held = file->directoryDescriptor;
  // The held directory is checked once more right before the rename, as the save may have
  // shown a message meanwhile.
  int checked = -1;
  const char* ignored = nullptr;
  const bool stillHeld =
      held < 0 || detail::checkHeldDirectory(file->targetPath, &checked, &ignored) ==
                      detail::HeldDirectoryCheck::kIntact;
  const bool renamed =
      stillHeld && !injectedFault() &&
      (held >= 0 ? renameat(held, file->tempPath + file->tempNameAt, held,
                            file->targetPath + file->targetNameAt) == 0
                 : rename(file->tempPath, file->targetPath) == 0);
  if (!attributesKept || !renamed) {
    removeFresh(*file);
    return ReplaceResult::kNotReplaced;
  }
  if (held >= 0) {
    if (injectedFault()) return ReplaceResult::kNotDurable;
    return fsync(held) == 0 || errno == EINVAL ? ReplaceResult::kReplaced
                                               : ReplaceResult::kNotDurable;
  }
  return syncDirectoryOf(file->targetPath) ? ReplaceResult::kReplaced
                                           : ReplaceResult::kNotDurable;
}

bool replaceFileContent(const char* path, const void* bytes, size_t size, TargetCheck check) {
  ReplacementFile file;
  if (beginReplacement(path, &file, check) != BeginResult::kBegun) return false;
  bool written = size == 0 || std::fwrite(bytes, size, 1, file.stream) == 1;
  return finishReplacement(&file, written) == ReplaceResult::kReplaced;
}

void removeStaleReplacements(const char* path) {
  if (path == nullptr || path[0] == 0 || std::strlen(path) >= PATH_MAX) return;
  char dir[PATH_MAX];
  directoryOf(path, dir);
  const char* slash = std::strrchr(path, '/');
  const char* name = slash == nullptr ? path : slash + 1;
  DIR* listing = opendir(dir);
  if (listing == nullptr) return;
  while (dirent* entry = readdir(listing)) {
    if (!detail::isFreshNameOf(entry->d_name, name, false)) continue;
    struct stat st;
    if (fstatat(dirfd(listing), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(st.st_mode) || st.st_uid != geteuid()) continue;
    unlinkat(dirfd(listing), entry->d_name, 0);
  }
  closedir(listing);
}

}  // namespace os
