// File: dictionary/shown_path.h
// A path as a message shows it: a file name may hold any byte, and a message box or a
// terminal must neither be garbled nor driven by one (an escape sequence in a name). Used by
// every message that names a file; owns nothing.
#pragma once

#include <cstddef>

namespace qm {

// The longest path part most messages show, in characters.
constexpr int kShownPathLimit = 58;
// Room for a shown path of `limit` characters: each may take four bytes, and the NUL.
constexpr size_t shownPathSize(int limit) { return 4 * static_cast<size_t>(limit) + 1; }

// Writes `path` into `out` (`outSize` bytes, NUL-terminated) with every control byte (below
// 32, 127, and the C1 controls) and every byte above 127 that is not part of a valid UTF-8
// sequence written as \xHH (two upper-case hex digits), then cut to at most `limit`
// characters, an escape counting as its four characters and a UTF-8 sequence as one; a cut
// never falls inside either. On a system whose paths are in a legacy code page rather than
// UTF-8, bytes above 127 are that page's characters and stay as they are. A null path
// gives "".
void formatShownPath(const char* path, int limit, char* out, size_t outSize);

}  // namespace qm
