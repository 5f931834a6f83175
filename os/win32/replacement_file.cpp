// Replacing a file on Windows: the new content goes to a fresh hidden file beside the
// target, is flushed to disk, and takes the target's place with ReplaceFile (which keeps the
// old file's attributes and access rules) or, for a new target, MoveFileEx with
// MOVEFILE_WRITE_THROUGH, which returns once the move is on disk. Without custom streams in
// the C library, a save's bytes are counted as one write, when they are flushed.
#include "os/replacement_file.h"

#include "os/fault_injection.h"
#include "os/replacement_parts.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace os {

namespace {

// Counts one operation; true when it is to fail (as on a full disk).
bool injectedFault() {
  if (!detail::fileOperationFails()) return false;
  errno = ENOSPC;
  SetLastError(ERROR_DISK_FULL);
  return true;
}

// Where the name begins in `path`: after the last \, / or drive colon.
const char* nameOf(const char* path) {
  const char* name = path;
  for (const char* p = path; *p; ++p)
    if (*p == '\\' || *p == '/' || *p == ':') name = p + 1;
  return name;
}

}  // namespace

BeginResult beginReplacement(const char* path, ReplacementFile* file, TargetCheck check) {
  file->stream = nullptr;
  file->descriptor = -1;
  file->targetExists = false;
  file->targetSize = 0;
  file->targetMode = file->targetOwner = file->targetGroup = 0;
  if (path == nullptr || path[0] == 0 || std::strlen(path) >= sizeof file->targetPath) {
    return BeginResult::kRefused;
  }
  std::strcpy(file->targetPath, path);

  DWORD attributes = GetFileAttributesA(path);
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
      // Replacing the link would replace the link; replace what it leads to, when ours.
      if (!followsOnlyToOurs(path, check)) return BeginResult::kRefused;
      if (followLink(path, file->targetPath, sizeof file->targetPath) != LinkTarget::kOurs) {
        return BeginResult::kRefused;
      }
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return BeginResult::kRefused;
    HANDLE target = CreateFileA(file->targetPath, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (target == INVALID_HANDLE_VALUE) return BeginResult::kRefused;
    const bool onDisk = GetFileType(target) == FILE_TYPE_DISK;
    LARGE_INTEGER size = {};
    if (onDisk) GetFileSizeEx(target, &size);
    CloseHandle(target);
    if (!onDisk) return BeginResult::kNotAFile;
    file->targetExists = true;
    file->targetSize = size.QuadPart;
  } else {
    DWORD error = GetLastError();
    if (error != ERROR_FILE_NOT_FOUND) return BeginResult::kRefused;
  }

  // "<dir>\.<name>.XXXXXX": hidden, in the same directory so that the move stays on one volume.
  const char* name = nameOf(file->targetPath);
  int dirLength = static_cast<int>(name - file->targetPath);
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  unsigned seed = GetCurrentProcessId() * 2654435761u ^ GetTickCount();
  if (injectedFault()) return BeginResult::kNoNewFile;
  for (int attempt = 0; attempt < 64; ++attempt) {
    char tail[7];
    unsigned value = seed + static_cast<unsigned>(attempt) * 2654435761u;
    for (int i = 0; i < 6; ++i, value /= 36) tail[i] = kLetters[value % 36];
    tail[6] = 0;
    int n = std::snprintf(file->tempPath, sizeof file->tempPath, "%.*s.%s.%s", dirLength,
                          file->targetPath, name, tail);
    if (n < 0 || static_cast<size_t>(n) >= sizeof file->tempPath) return BeginResult::kRefused;
    HANDLE handle = CreateFileA(file->tempPath, GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      if (GetLastError() == ERROR_FILE_EXISTS) continue;
      return BeginResult::kNoNewFile;
    }
    int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
    if (fd < 0) {
      CloseHandle(handle);
      DeleteFileA(file->tempPath);
      return BeginResult::kNoNewFile;
    }
    file->stream = _fdopen(fd, "wb");
    if (file->stream == nullptr) {
      _close(fd);
      DeleteFileA(file->tempPath);
      return BeginResult::kNoNewFile;
    }
    file->descriptor = fd;
    return BeginResult::kBegun;
  }
  return BeginResult::kNoNewFile;
}

ReplaceResult finishReplacement(ReplacementFile* file, bool written) {
  // The write, the sync, the attributes (ReplaceFile carries them over), the close, the
  // move and the directory's sync are counted as on every system.
  bool ok = written && !injectedFault() && std::fflush(file->stream) == 0 && !std::ferror(file->stream);
  if (ok) {
    HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(file->descriptor));
    if (injectedFault() || handle == INVALID_HANDLE_VALUE || !FlushFileBuffers(handle)) ok = false;
  }
  bool attributesKept = !ok || !file->targetExists || !injectedFault();
  if (std::fclose(file->stream) != 0) ok = false;
  if (ok && injectedFault()) ok = false;
  file->stream = nullptr;
  file->descriptor = -1;
  if (!ok) {
    DeleteFileA(file->tempPath);
    return ReplaceResult::kWriteFailed;
  }
  bool moved = false;
  if (attributesKept && !injectedFault()) {
    if (file->targetExists) {
      moved = ReplaceFileA(file->targetPath, file->tempPath, nullptr,
                           REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) != 0;
      if (moved) {
        // ReplaceFile keeps the hidden attribute of the fresh file only if the old one had it.
        DWORD attributes = GetFileAttributesA(file->targetPath);
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_HIDDEN))
          SetFileAttributesA(file->targetPath, attributes & ~FILE_ATTRIBUTE_HIDDEN);
      }
    }
    if (!moved) {
      moved = MoveFileExA(file->tempPath, file->targetPath,
                          MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
      if (moved) SetFileAttributesA(file->targetPath, FILE_ATTRIBUTE_NORMAL);
    }
  }
  if (!moved) {
    DeleteFileA(file->tempPath);
    return ReplaceResult::kNotReplaced;
  }
  // MOVEFILE_WRITE_THROUGH and ReplaceFile leave the directory on disk; only the count
  // remains of the directory's sync.
  return injectedFault() ? ReplaceResult::kNotDurable : ReplaceResult::kReplaced;
}

bool replaceFileContent(const char* path, const void* bytes, size_t size, TargetCheck check) {
  ReplacementFile file;
  if (beginReplacement(path, &file, check) != BeginResult::kBegun) return false;
  bool written = size == 0 || std::fwrite(bytes, size, 1, file.stream) == 1;
  return finishReplacement(&file, written) == ReplaceResult::kReplaced;
}

void removeStaleReplacements(const char* path) {
  if (path == nullptr || path[0] == 0 || std::strlen(path) >= PATH_MAX) return;
  const char* name = nameOf(path);
  std::string directory(path, static_cast<size_t>(name - path));
  std::string pattern = directory + "." + name + ".*";
  WIN32_FIND_DATAA entry;
  HANDLE find = FindFirstFileA(pattern.c_str(), &entry);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    if (!detail::isFreshNameOf(entry.cFileName, name, true)) continue;
    if (entry.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) continue;
    DeleteFileA((directory + entry.cFileName).c_str());
  } while (FindNextFileA(find, &entry));
  FindClose(find);
}

}  // namespace os
