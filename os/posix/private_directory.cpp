#include "os/private_directory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace os {

bool checkPrivateDirectory(const char* directory, std::string* why) {
  struct stat st;
  if (directory == nullptr || stat(directory, &st) != 0) {
    *why = std::string("it cannot be read: ") + std::strerror(errno);
    return false;
  }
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
