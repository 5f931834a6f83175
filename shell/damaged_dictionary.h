// File: shell/damaged_dictionary.h
// A dictionary file that could not be read whole (no permission, no dictionary file, shorter
// than its header says) must not be replaced by the next save of the word list, which holds
// at most part of it: it is moved aside, beside itself, and the user is told once. The same
// for a damaged quillmat.dpt, and a dictionary path that names no regular file is refused.
// Used at start-up and by Load; owns nothing.
#pragma once

namespace qm {

// When the file at `path` exists but is no dictionary file that could be read whole,
// renames it to "<path>.bad" (or ".bad2", ... when that name is taken) and says so. Sets
// `*kept` to whether such a file could not be moved and stays at `path`, where no save may
// replace it; the decision is recorded before the message is shown, as the program may end
// while the box is up.
// A device, pipe or directory is never moved: `*kept` is set and the message says that it
// is neither read nor saved.
void setAsideDamagedDictionary(const char* path, bool* kept);

// For a dictionary path read from quillmat.dpt: false, after saying so, when it names
// something that is no regular file (a device, a pipe, a directory), which the caller then
// replaces with the default dictionary. true for anything else.
bool isDictionaryToTake(const char* path);

// quillmat.dpt held a path cut short (shorter than its 81 bytes, without a NUL): it is
// renamed "<file>.bad" (or ".bad2", ...) and the user told that the default dictionary is
// used, once; the next shutdown writes a new one.
void setAsideDamagedPathFile(const char* file);

}  // namespace qm
