// Replacing a file on Windows: the new content goes to a fresh hidden file beside the
// target, is flushed to disk, and takes the target's place with ReplaceFile (which keeps the
// old file's attributes and access rules) or, for a new target, MoveFileEx with
// MOVEFILE_WRITE_THROUGH, which returns once the move is on disk. Scanners, the search
// indexer and sync clients hold a file open for a moment: a move they refuse is tried again
// for up to 2 s. Without custom streams in the C library, a save's bytes are counted as one
// write, when they are flushed. Paths are UTF-8, given to the wide calls (wide_text.h).
#include "os/replacement_file.h"

#include "os/fault_injection.h"
#include "os/replacement_parts.h"
#include "os/win32/wide_text.h"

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

std::wstring wide(const char* path) { return win32::widePath(path); }

// Whether a move failed only because another program holds one of the files for a moment.
// A read-only target refuses for good.
bool heldForAMoment(DWORD error, bool readOnly) {
  if (error == ERROR_ACCESS_DENIED) return !readOnly;
  return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
         error == ERROR_UNABLE_TO_REMOVE_REPLACED;
}

// The fresh file takes the target's place: ReplaceFile over an existing target, else (a new
// target, or one that ReplaceFile already took away) MoveFileEx. A move refused while
// another program holds a file is tried again after 10, 20, 40 ... ms, for up to 2 s.
bool moveIntoPlace(const ReplacementFile& file) {
  const std::wstring target = wide(file.targetPath), fresh = wide(file.tempPath);
  const DWORD was = GetFileAttributesW(target.c_str());
  const bool readOnly = was != INVALID_FILE_ATTRIBUTES && (was & FILE_ATTRIBUTE_READONLY);
  constexpr DWORD kLongestWait = 2000;
  const DWORD start = GetTickCount();
  DWORD pause = 10;
  for (;;) {
    DWORD error = ERROR_SUCCESS;
    if (GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES) {
      if (ReplaceFileW(target.c_str(), fresh.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                       nullptr, nullptr)) {
        // ReplaceFile keeps the hidden attribute of the fresh file only if the old one had it.
        DWORD attributes = GetFileAttributesW(target.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_HIDDEN))
          SetFileAttributesW(target.c_str(), attributes & ~FILE_ATTRIBUTE_HIDDEN);
        return true;
      }
      error = GetLastError();
    }
    // Where ReplaceFile cannot, or could not finish (ERROR_UNABLE_TO_MOVE_REPLACEMENT: the
    // target is gone already), the fresh file is renamed over it.
    if (!heldForAMoment(error, readOnly)) {
      if (MoveFileExW(fresh.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_NORMAL);
        return true;
      }
      error = GetLastError();
    }
    const DWORD waited = GetTickCount() - start;
    if (!heldForAMoment(error, readOnly) || waited >= kLongestWait) {
      SetLastError(error);
      return false;
    }
    Sleep(pause < kLongestWait - waited ? pause : kLongestWait - waited);
    pause *= 2;
  }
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

  DWORD attributes = GetFileAttributesW(wide(path).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
      // Replacing the link would replace the link; replace what it leads to, when ours.
      if (!followsOnlyToOurs(path, check)) return BeginResult::kRefused;
      if (followLink(path, file->targetPath, sizeof file->targetPath) != LinkTarget::kOurs) {
        return BeginResult::kRefused;
      }
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return BeginResult::kRefused;
    HANDLE target = CreateFileW(wide(file->targetPath).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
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
    HANDLE handle = CreateFileW(wide(file->tempPath).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      if (GetLastError() == ERROR_FILE_EXISTS) continue;
      return BeginResult::kNoNewFile;
    }
    int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
    if (fd < 0) {
      CloseHandle(handle);
      DeleteFileW(wide(file->tempPath).c_str());
      return BeginResult::kNoNewFile;
    }
    file->stream = _fdopen(fd, "wb");
    if (file->stream == nullptr) {
      _close(fd);
      DeleteFileW(wide(file->tempPath).c_str());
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
    DeleteFileW(wide(file->tempPath).c_str());
    return ReplaceResult::kWriteFailed;
  }
  const bool moved = attributesKept && !injectedFault() && moveIntoPlace(*file);
  if (!moved) {
    DeleteFileW(wide(file->tempPath).c_str());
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
  if (path == nullptr || path[0] == 0 || std::strlen(path) >= kPathRoom) return;
  const char* name = nameOf(path);
  std::string directory(path, static_cast<size_t>(name - path));
  std::string pattern = directory + "." + name + ".*";
  WIN32_FIND_DATAW entry;
  HANDLE find = FindFirstFileW(wide(pattern.c_str()).c_str(), &entry);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    const std::string found = win32::utf8Of(entry.cFileName);
    if (!detail::isFreshNameOf(found.c_str(), name, true)) continue;
    if (entry.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) continue;
    DeleteFileW(wide((directory + found).c_str()).c_str());
  } while (FindNextFileW(find, &entry));
  FindClose(find);
}

}  // namespace os
