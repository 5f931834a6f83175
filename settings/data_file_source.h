// File: settings/data_file_source.h
// How the settings name files in the program's directory (windowsh.qmd). The directory is
// kept by the shell, a layer above; it installs its dataFilePath here at start-up, so the
// settings reach it without depending upward. Program-wide: one installed function.
#pragma once

namespace qm {

using DataFilePathFunction = const char* (*)(const char* name);

// Installs the function that names a data file (nullptr: none). Returns the previous one.
DataFilePathFunction setDataFilePathFunction(DataFilePathFunction function);

// The installed function's result for `name`, or `name` itself (relative to the current
// directory) when none is installed. The result may be a static buffer that the next call
// overwrites: copy it.
const char* settingsDataFilePath(const char* name);

}  // namespace qm
