// File: engine/entry_letters.h
// Which popup entry a choosing letter takes: the rule shared by the keyboard hook (which
// keys it takes while the popup is open), the candidate list (which entry's rest is typed)
// and anything that replays a typing session without a desktop. A pure function, no state.
#pragma once

#include <cstdint>

namespace qm {

// The choosing letters are Control+A to Control+Z: places 0 to 25.
constexpr int kChoosingLetters = 'Z' - 'A' + 1;

// The entry that the letter at place `letter` (0 for the first letter) chooses at a popup
// that shows `shownEntries` entries: its own entry while there is one; past them, with
// Letter ++ on, the last shown entry, and with it off none. -1 for none (also for a popup
// without entries and for a negative `letter`).
int16_t entryOfLetter(int letter, int shownEntries, bool letterPlusPlus);

}  // namespace qm
