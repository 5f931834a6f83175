// File: tests/win32/posix_test_shim.h
// The few POSIX calls the platform-neutral tests use for their fixtures (temporary
// directories, mkdir with a mode, memmem), given on Windows in terms of its C library, so
// the same tests build unchanged with MinGW-w64. Included before every test source of the
// Windows build (tests/CMakeLists.txt); nothing of the product sees it.
#pragma once
#ifdef _WIN32

#include <direct.h>
#include <io.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#ifdef __cplusplus
// mkdir(path, mode): Windows has no permission bits to give.
inline int mkdir(const char* path, unsigned /*mode*/) { return _mkdir(path); }

// Makes a fresh directory from a template ending in XXXXXX; returns it, or nullptr.
inline char* mkdtemp(char* pattern) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    char copy[260];
    size_t n = strlen(pattern);
    if (n >= sizeof copy) return nullptr;
    memcpy(copy, pattern, n + 1);
    if (_mktemp_s(copy, n + 1) != 0) return nullptr;
    if (_mkdir(copy) == 0) {
      memcpy(pattern, copy, n + 1);
      return pattern;
    }
  }
  return nullptr;
}

inline void* memmem(const void* haystack, size_t haystackLength, const void* needle,
                    size_t needleLength) {
  const char* h = static_cast<const char*>(haystack);
  if (needleLength == 0) return const_cast<char*>(h);
  for (size_t i = 0; i + needleLength <= haystackLength; ++i) {
    if (memcmp(h + i, needle, needleLength) == 0) return const_cast<char*>(h + i);
  }
  return nullptr;
}
#endif

#endif  // _WIN32
