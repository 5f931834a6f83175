// File: engine/active_settings.h
// The active settings: program-wide values read by the engine, the dictionary code, the
// keyboard assistance and the shell, and written by the options code. A leaf module, so
// that every layer can include it without forming a cycle. `popupItemLimit` is not here:
// the word list object holds it.
#pragma once

#include <cstdint>

namespace qm {

extern int16_t popupLocation;             // 0 automatic, 1 upper-right, -1 upper-left
extern int16_t autoReload;                // reload the last dictionary at start-up
extern int16_t autoSave;                  // save the dictionary at shutdown
extern int16_t popupThreshold;            // typed characters before the popup is offered
extern int16_t minWordLength;             // shortest word that is learned
extern int16_t menuTitle;                 // show the "Control + Letter" title item
extern int16_t letterPlusPlus;            // Control+letter past the last entry picks the last
extern int16_t leadCharCase;              // 0: Ignore Lead Char. Case is on
extern int16_t programmingWindowsMerged;  // whether windowsh.qmd is merged in right now

// Puts every active setting back to its default, as at program start.
void resetActiveSettings();

}  // namespace qm
