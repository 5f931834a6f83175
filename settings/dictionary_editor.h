// File: settings/dictionary_editor.h
// The Edit... command: the whole word list as text in the MLINEEDIT dialog, one entry per
// line, rebuilt from the edited text when the user accepts it. Buffers exist only during
// one edit; the word list belongs to the caller.
#pragma once

#include <cstdint>

namespace qm {

struct DictionaryBuffer;

constexpr const char* kEditorDialog = "MLINEEDIT";
constexpr uint32_t kEditBufferSize = 64000;
constexpr const char* kDictionaryTooLargeMessage = "Dictionary too large to edit";

// Shows the entries of `list` in MLINEEDIT, owned by the window that has the focus. On OK
// rebuilds the list from the edited text (fromEditText) and returns nonzero; returns 0 and
// leaves the list alone on Cancel or when memory is short ("Memory Allocation Error").
// Entries that do not fit in the edit text are not shown; accepting the dialog keeps them,
// merged back after the rebuild, so that no entry is lost for want of room. A list longer
// than the rebuild limit (59,940 bytes) is refused with kDictionaryTooLargeMessage, as its
// rebuild would drop its last entries.
int16_t editDictionary(DictionaryBuffer* list);

}  // namespace qm
