// File: programs/qmdict/progress_line.h
// The one-line progress indicator of qmdict on a terminal: while a large text file is
// harvested, standard error shows how much of it was read, a few times a second, and the line
// is erased when the file is done. Nothing at all is written when standard error is not a
// terminal or the file is small, so scripts see the same output either way.
#pragma once

namespace qmdict {

// Files of at least this many bytes get a progress line.
constexpr long long kProgressMinimumBytes = 4LL << 20;

// Follows the harvest of the file at `path` (sets the dictionary code's harvest progress)
// when standard error is a terminal and the file is large enough; otherwise does nothing.
void beginProgress(const char* path);
// Draws the line for `bytesRead` bytes of the file done, for work other than a harvest (the
// savings replay); does nothing unless beginProgress is following a file.
void drawProgress(long long bytesRead);
// Erases the line, if one is shown, and stops following.
void endProgress();
// Erases the line for a moment so that a message can be printed on a line of its own; the
// next update draws it again.
void clearProgressLine();

}  // namespace qmdict
