// File: settings/edit_text.h
// The two conversions of the dictionary editor: word list text to the CR LF text shown in
// the editor, and edited text back into a sorted word list. Pure functions over buffers
// the caller owns; the editor itself is settings/dictionary_editor.h.
#pragma once

#include <cstdint>

namespace qm {

struct DictionaryBuffer;

constexpr int kEditEntryChars = 59;         // longest entry taken from an edited line
constexpr uint16_t kRebuildLimit = 59940;   // fromEditText stops once textLength reaches it

// Copies the zero-terminated word list text `source` (read from just after its leading
// newline) into `destination` as lines ended by CR LF, zero-terminated, never writing more
// than `size` bytes. A line that does not fit, with its CR LF and the terminator, ends the
// copy: the destination then ends after the previous line's CR LF. The last part after the
// final newline is copied without a line end, when it fits.
// Returns the number of bytes of `source` converted: the length of `source` when all of it
// fits, else the offset of the first line that was left out.
uint32_t toEditText(char* destination, const char* source, uint32_t size);

// Replaces the text of `list` with the entries of the zero-terminated `editText`, one per
// line (a line ends at CR LF, a lone CR or a lone LF). Each line is cut to 59 bytes and
// kept only when it has at least minWordLength bytes. Lines in ascending order are appended;
// a line out of order goes through insertWord; a line equal to the last entry is skipped.
// Stops once textLength reaches 59,940.
void fromEditText(DictionaryBuffer* list, const char* editText);

}  // namespace qm
