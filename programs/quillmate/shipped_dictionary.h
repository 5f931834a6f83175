// File: programs/quillmate/shipped_dictionary.h
// The shipped windowsh.qmd is copied into the data directory once, from beside the program
// or from the installed layout; the user's copy is never overwritten.
#pragma once

#include <string>

namespace qm {

// Copies windowsh.qmd into `directory` when it holds none, from beside the program file
// `programFile` or from ../share/quillmate/ next to it. Returns whether the directory has
// one afterwards; a failed copy leaves no partial file.
bool installShippedDictionary(const std::string& directory, const std::string& programFile);

}  // namespace qm
