// File: shell/current_dictionary.h
// Saving the word list to the current dictionary (Save, Save As, Load's question and the
// shutdown save) without losing the words another program wrote there since the list was
// loaded or last saved, and remembering what the file held when the list came from it. The
// record lives in shellState; the work is dictionary/loaded_dictionary.h's.
#pragma once

#include <cstdint>

namespace qm {

struct DictionaryBuffer;

// Remembers the words of the word list as what shellState.currentDictionaryPath holds, right
// after the list was loaded from it, or emptied for a file that does not exist yet.
void rememberCurrentDictionary();

// Saves the word list to shellState.currentDictionaryPath, merged first with what another
// program wrote there (and saying so), a file there that is no dictionary any more set aside
// as NAME.bad.
// Returns 0 when saved; every failure has been said.
int16_t saveCurrentDictionary();

// The same for `list` in the word list's place (the shutdown save's copy, which the merge
// then changes instead of the word list).
int16_t saveCurrentDictionaryFrom(DictionaryBuffer* list);

}  // namespace qm
