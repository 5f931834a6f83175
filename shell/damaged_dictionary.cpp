#include "shell/damaged_dictionary.h"

#include <cstdio>
#include <cstring>

#include "dictionary/dictionary_file.h"
#include "dictionary/shown_path.h"
#include "engine/show_message.h"
#include "os/file_system.h"

namespace qm {

namespace {

constexpr int kMostAsideNames = 99;
constexpr int kShownAsideLimit = 64;

// "<path>.bad", then "<path>.bad2" ...: the first that names nothing. false when none does.
bool freeAsideName(const char* path, char* name, size_t size) {
  for (int n = 1; n <= kMostAsideNames; ++n) {
    int length = n == 1 ? std::snprintf(name, size, "%s.bad", path)
                        : std::snprintf(name, size, "%s.bad%d", path, n);
    if (length < 0 || static_cast<size_t>(length) >= size) return false;
    if (!os::namesAnything(name)) return true;
  }
  return false;
}

// After the last separator: on Windows either '\\' or '/', which the program's paths mix.
const char* baseName(const char* path) {
  const char* base = path;
  for (const char* p = path; *p; ++p)
    if (std::strchr(os::kPathSeparators, *p)) base = p + 1;
  return base;
}

}  // namespace

bool setAsideDamagedDictionary(const char* path) {
  switch (examineDictionaryFile(path)) {
    case DictionaryFileState::kTruncated:
    case DictionaryFileState::kNotDictionary:
    case DictionaryFileState::kUnreadable:
      break;
    default:
      return true;
  }
  char aside[4096];
  char shownPath[shownPathSize(kShownPathLimit)];
  char shownAside[shownPathSize(kShownAsideLimit)];
  char text[128 + sizeof shownPath + sizeof shownAside];
  formatShownPath(path, kShownPathLimit, shownPath, sizeof shownPath);
  // The rename moves the name only: the file's bytes, mode and owner stay as they were.
  if (freeAsideName(path, aside, sizeof aside) && os::renameFile(path, aside)) {
    formatShownPath(baseName(aside), kShownAsideLimit, shownAside, sizeof shownAside);
    std::snprintf(text, sizeof text,
                  "The dictionary %s could not be read whole.\r\nIt is kept as %s", shownPath,
                  shownAside);
    showMessage(text, "");
    return true;
  }
  std::snprintf(text, sizeof text,
                "The dictionary %s could not be read whole.\r\nIt will not be saved over.",
                shownPath);
  showMessage(text, "");
  return false;
}

}  // namespace qm
