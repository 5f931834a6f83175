// File: shell/damaged_dictionary.h
// A dictionary file that could not be read whole (no permission, no dictionary file, shorter
// than its header says) must not be replaced by the next save of the word list, which holds
// at most part of it: it is moved aside, beside itself, and the user is told once. Used at
// start-up and by Load; owns nothing.
#pragma once

namespace qm {

// When the file at `path` exists but is no dictionary file that could be read whole,
// renames it to "<path>.bad" (or ".bad2", ... when that name is taken) and says so. Returns
// false when such a file could not be moved; the caller must then not save over it.
bool setAsideDamagedDictionary(const char* path);

}  // namespace qm
