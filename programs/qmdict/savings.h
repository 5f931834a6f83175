// File: programs/qmdict/savings.h
// qmdict savings: how many keys Quillmate would save a user on given texts, with a given
// dictionary and options. The replay itself is savings_replay.h; this is the command around
// it (its options, the files, the figures printed).
#pragma once

namespace qmdict {

// Runs `qmdict savings` with the arguments after the command's name. `usageError` prints
// a usage error and returns its exit status. Returns 0 on success, 1 when a file could not
// be read.
int runSavings(int argumentCount, char** arguments, int (*usageError)(const char* text));

}  // namespace qmdict
