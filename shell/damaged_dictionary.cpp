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

// Moves the file at `path` to a free ".bad" name beside it. The rename moves the name only:
// the file's bytes, mode and owner stay as they were. Returns the name it now has (its last
// part, as a message shows it) in `shownAside`, or false when it could not be moved.
bool moveAside(const char* path, char* shownAside, size_t size) {
  char aside[4096];
  if (!freeAsideName(path, aside, sizeof aside) || !os::renameFile(path, aside)) return false;
  formatShownPath(baseName(aside), kShownAsideLimit, shownAside, size);
  return true;
}

// Shows "<lead> PATH <rest>", the path as messages show paths.
void sayAboutPath(const char* lead, const char* path, const char* rest) {
  char shown[shownPathSize(kShownPathLimit)];
  formatShownPath(path, kShownPathLimit, shown, sizeof shown);
  char text[160 + sizeof shown + shownPathSize(kShownAsideLimit)];
  std::snprintf(text, sizeof text, "%s %s %s", lead, shown, rest);
  showMessage(text, "");
}

}  // namespace

void setAsideDamagedDictionary(const char* path, bool* kept) {
  *kept = false;
  switch (examineDictionaryFile(path)) {
    case DictionaryFileState::kTruncated:
    case DictionaryFileState::kNotDictionary:
    case DictionaryFileState::kUnreadable:
      break;
    case DictionaryFileState::kNotAFile:
      // A device or pipe is never moved, and no save replaces it.
      *kept = true;
      sayAboutPath("The dictionary", path, "is not a regular file.\r\nIt is neither read nor saved.");
      return;
    default:
      return;
  }
  char shownAside[shownPathSize(kShownAsideLimit)];
  if (moveAside(path, shownAside, sizeof shownAside)) {
    char rest[64 + sizeof shownAside];
    std::snprintf(rest, sizeof rest, "could not be read whole.\r\nIt is kept as %s", shownAside);
    sayAboutPath("The dictionary", path, rest);
    return;
  }
  *kept = true;
  sayAboutPath("The dictionary", path, "could not be read whole.\r\nIt will not be saved over.");
}

bool isDictionaryToTake(const char* path) {
  if (examineDictionaryFile(path) != DictionaryFileState::kNotAFile) return true;
  sayAboutPath("The dictionary", path,
               "is not a regular file.\r\nThe default dictionary is used instead.");
  return false;
}

void setAsideDamagedPathFile(const char* file) {
  char shownAside[shownPathSize(kShownAsideLimit)];
  if (moveAside(file, shownAside, sizeof shownAside)) {
    char rest[96 + sizeof shownAside];
    std::snprintf(rest, sizeof rest,
                  "is damaged: the default dictionary is used.\r\nIt is kept as %s", shownAside);
    sayAboutPath("The dictionary's path file", file, rest);
    return;
  }
  sayAboutPath("The dictionary's path file", file, "is damaged: the default dictionary is used.");
}

}  // namespace qm
