#include "os/private_directory.h"

#include "os/posix/held_directory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace os {

namespace {

// A directory of the user's own that neither its group nor others may write in.
bool isPrivateDirectory(const struct stat& st, std::string* why) {
  if (!S_ISDIR(st.st_mode)) {
    *why = "it is no directory";
    return false;
  }
  if (st.st_uid != geteuid()) {
    *why = "it belongs to another user";
    return false;
  }
  if ((st.st_mode & 022) != 0) {
    *why = "others may write in it (chmod go-w makes it safe)";
    return false;
  }
  return true;
}

// The directory held: its descriptor, its path as the program spells it (no trailing
// separator, "/" for the root) and the identity it had.
struct HeldDirectory {
  int descriptor = -1;
  std::string path;
  dev_t device = 0;
  ino_t inode = 0;
};
HeldDirectory held;

bool isHeld(const struct stat& st) { return st.st_dev == held.device && st.st_ino == held.inode; }

}  // namespace

bool checkPrivateDirectory(const char* directory, std::string* why) {
  struct stat st;
  if (directory == nullptr) {
    *why = "it cannot be read: no path";
    return false;
  }
  if (stat(directory, &st) != 0) {
    *why = std::string("it cannot be read: ") + std::strerror(errno);
    return false;
  }
  return isPrivateDirectory(st, why);
}

bool holdPrivateDirectory(const char* directory, std::string* why) {
  releaseHeldDirectory();
  if (directory == nullptr) {
    *why = "it cannot be read: no path";
    return false;
  }
  int descriptor = open(directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  struct stat st;
  if (descriptor < 0 || fstat(descriptor, &st) != 0) {
    *why = std::string("it cannot be read: ") + std::strerror(errno);
    if (descriptor >= 0) close(descriptor);
    return false;
  }
  if (!isPrivateDirectory(st, why)) {
    close(descriptor);
    return false;
  }
  held.descriptor = descriptor;
  held.path = directory;
  while (held.path.size() > 1 && held.path.back() == '/') held.path.pop_back();
  held.device = st.st_dev;
  held.inode = st.st_ino;
  return true;
}

bool heldDirectoryIntact(std::string* why) {
  if (held.descriptor < 0) return true;
  struct stat st;
  if (fstat(held.descriptor, &st) != 0 || !isPrivateDirectory(st, why)) {
    if (why->empty()) *why = "it cannot be read";
    return false;
  }
  if (stat(held.path.c_str(), &st) != 0 || !isHeld(st)) {
    *why = "it was moved or replaced since the program started (a link to elsewhere, perhaps)";
    return false;
  }
  return true;
}

void releaseHeldDirectory() {
  if (held.descriptor >= 0) close(held.descriptor);
  held = HeldDirectory{};
}

namespace detail {

HeldDirectoryCheck checkHeldDirectory(const char* path, int* descriptor, const char** name) {
  if (held.descriptor < 0 || path == nullptr) return HeldDirectoryCheck::kNotHeld;
  const char* slash = std::strrchr(path, '/');
  if (slash == nullptr) {
    struct stat current;
    if (stat(".", &current) != 0 || !isHeld(current)) return HeldDirectoryCheck::kNotHeld;
  } else {
    size_t length = slash == path ? 1 : static_cast<size_t>(slash - path);
    if (held.path.compare(0, std::string::npos, path, length) != 0) {
      return HeldDirectoryCheck::kNotHeld;
    }
  }
  std::string ignored;
  if (!heldDirectoryIntact(&ignored)) return HeldDirectoryCheck::kChanged;
  *descriptor = held.descriptor;
  *name = slash == nullptr ? path : slash + 1;
  return HeldDirectoryCheck::kIntact;
}

}  // namespace detail

LockResult lockForProcess(const char* lockFile, std::string* why) {
  int fd = open(lockFile, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    *why = std::strerror(errno);
    return LockResult::kFailed;
  }
  struct flock lock = {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  if (fcntl(fd, F_SETLK, &lock) != 0) {
    int error = errno;
    close(fd);
    if (error == EACCES || error == EAGAIN) return LockResult::kHeld;
    *why = std::strerror(error);
    return LockResult::kFailed;
  }
  return LockResult::kLocked;  // the descriptor stays open, and the lock with it
}

bool lockHeldByAnother(const char* lockFile) {
  int fd = open(lockFile, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return false;
  struct flock lock = {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  bool held = fcntl(fd, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
  close(fd);
  return held;
}

}  // namespace os
