// File: shell/status_text.h
// The main window's status text: the current dictionary, the application being assisted and
// the set-up applications, as the paint handler draws it. A pure builder over its inputs;
// the main window (shell/main_window.cpp) gathers them and draws the result.
#pragma once

#include <cstddef>

namespace qm {

struct AppList;

// 80 + 42 + 98 + 2 + 23 entries of at most 25 characters, and the NUL.
constexpr size_t kStatusTextSize = 798;

// Writes into `out` (room for `size` bytes, at most kStatusTextSize needed): the dictionary
// path, "\r\nQuillmate   is assisting applications:\r\n", the selected application's title
// (empty for none), "\r\n", then each set-up application's title followed by two blanks, in
// list order. The text is always NUL-terminated and cut when `size` is too small.
void buildStatusText(char* out, size_t size, const char* dictionaryPath,
                     const char* selectedTitle, const AppList* apps);

}  // namespace qm
