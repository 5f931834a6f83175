#include "os/replacement_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace os {

namespace {

// Makes a rename in `filePath`'s directory durable. Failure only costs durability.
void syncDirectoryOf(const char* filePath) {
  char dir[PATH_MAX];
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
  int fd = open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace

bool beginReplacement(const char* path, ReplacementFile* file) {
  file->stream = nullptr;
  file->targetExists = false;
  if (path == nullptr || path[0] == 0 || std::strlen(path) >= sizeof file->targetPath) {
    return false;
  }
  std::strcpy(file->targetPath, path);

  struct stat st;
  if (lstat(path, &st) == 0) {
    if (S_ISLNK(st.st_mode)) {
      // Renaming over the link would replace the link; replace what it points to.
      if (realpath(path, file->targetPath) == nullptr) return false;
      if (stat(file->targetPath, &st) != 0) return false;
    }
    if (!S_ISREG(st.st_mode)) return false;
    file->targetExists = true;
    file->targetMode = st.st_mode & 07777;
    file->targetOwner = st.st_uid;
    file->targetGroup = st.st_gid;
  } else if (errno != ENOENT) {
    return false;
  }

  // "<dir>/.<name>.XXXXXX": hidden, in the same directory so that rename stays on one
  // file system.
  const char* slash = std::strrchr(file->targetPath, '/');
  size_t dirLength = slash == nullptr ? 0 : static_cast<size_t>(slash - file->targetPath) + 1;
  const char* name = file->targetPath + dirLength;
  int n = std::snprintf(file->tempPath, sizeof file->tempPath, "%.*s.%s.XXXXXX",
                        static_cast<int>(dirLength), file->targetPath, name);
  if (n < 0 || static_cast<size_t>(n) >= sizeof file->tempPath) return false;

  int fd = mkostemp(file->tempPath, O_CLOEXEC);  // mode 0600, never an existing file
  if (fd < 0) return false;
  file->stream = fdopen(fd, "wb");
  if (file->stream == nullptr) {
    close(fd);
    unlink(file->tempPath);
    return false;
  }
  return true;
}

ReplaceResult finishReplacement(ReplacementFile* file, bool written) {
  bool ok = written && std::fflush(file->stream) == 0 && !std::ferror(file->stream);
  int fd = fileno(file->stream);
  if (ok && fsync(fd) != 0) ok = false;
  // The new file must carry the old one's owner, group and mode. Where it cannot (the old
  // file belongs to someone else, or to a group we are not in), it is not put in its place.
  bool attributesKept = true;
  if (ok && file->targetExists) {
    attributesKept = fchown(fd, file->targetOwner, file->targetGroup) == 0 &&
                     fchmod(fd, file->targetMode) == 0;
  }
  if (std::fclose(file->stream) != 0) ok = false;
  file->stream = nullptr;
  if (!ok) {
    unlink(file->tempPath);
    return ReplaceResult::kWriteFailed;
  }
  if (!attributesKept || rename(file->tempPath, file->targetPath) != 0) {
    unlink(file->tempPath);
    return ReplaceResult::kNotReplaced;
  }
  syncDirectoryOf(file->targetPath);
  return ReplaceResult::kReplaced;
}

}  // namespace os
