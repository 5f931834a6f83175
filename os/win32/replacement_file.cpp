// Replacing a file on Windows: the new content goes to a fresh hidden file beside the
// target, is flushed to disk, and takes the target's place with ReplaceFile (which keeps
// the old file's attributes and access rules) or, for a new target, MoveFileEx.
#include "os/replacement_file.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstring>

namespace os {

bool beginReplacement(const char* path, ReplacementFile* file) {
  file->stream = nullptr;
  file->targetExists = false;
  file->targetMode = file->targetOwner = file->targetGroup = 0;
  if (path == nullptr || path[0] == 0 || std::strlen(path) >= sizeof file->targetPath) {
    return false;
  }
  std::strcpy(file->targetPath, path);

  DWORD attributes = GetFileAttributesA(path);
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) return false;
    file->targetExists = true;
  } else {
    DWORD error = GetLastError();
    if (error != ERROR_FILE_NOT_FOUND) return false;
  }

  // "<dir>\.<name>.<n>": in the same directory, so that the move stays on one volume.
  const char* name = file->targetPath;
  for (const char* p = file->targetPath; *p; ++p) {
    if (*p == '\\' || *p == '/' || *p == ':') name = p + 1;
  }
  int dirLength = static_cast<int>(name - file->targetPath);
  unsigned seed = GetCurrentProcessId() * 2654435761u ^ GetTickCount();
  for (int attempt = 0; attempt < 64; ++attempt) {
    int n = std::snprintf(file->tempPath, sizeof file->tempPath, "%.*s.%s.%06x", dirLength,
                          file->targetPath, name, (seed + attempt * 7919u) & 0xffffff);
    if (n < 0 || static_cast<size_t>(n) >= sizeof file->tempPath) return false;
    HANDLE handle = CreateFileA(file->tempPath, GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      if (GetLastError() == ERROR_FILE_EXISTS) continue;
      return false;
    }
    int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
    if (fd < 0) {
      CloseHandle(handle);
      DeleteFileA(file->tempPath);
      return false;
    }
    file->stream = _fdopen(fd, "wb");
    if (file->stream == nullptr) {
      _close(fd);
      DeleteFileA(file->tempPath);
      return false;
    }
    return true;
  }
  return false;
}

ReplaceResult finishReplacement(ReplacementFile* file, bool written) {
  bool ok = written && std::fflush(file->stream) == 0 && !std::ferror(file->stream);
  if (ok) {
    HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file->stream)));
    if (handle == INVALID_HANDLE_VALUE || !FlushFileBuffers(handle)) ok = false;
  }
  if (std::fclose(file->stream) != 0) ok = false;
  file->stream = nullptr;
  if (!ok) {
    DeleteFileA(file->tempPath);
    return ReplaceResult::kWriteFailed;
  }
  bool moved = false;
  if (file->targetExists) {
    moved = ReplaceFileA(file->targetPath, file->tempPath, nullptr,
                         REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) != 0;
  }
  if (!moved) {
    moved = MoveFileExA(file->tempPath, file->targetPath,
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
  }
  if (!moved) {
    DeleteFileA(file->tempPath);
    return ReplaceResult::kNotReplaced;
  }
  return ReplaceResult::kReplaced;
}

}  // namespace os
