// File: engine/active_settings.h
// The active settings: program-wide values read by the engine, the dictionary code, the
// keyboard assistance and the shell, and written by the options code. A leaf module, so
// that every layer can include it without forming a cycle. `popupItemLimit` is not here:
// the word list object holds it. The program's active settings are engineState.settings
// (engine/engine_state.h).
#pragma once

#include <cstdint>

namespace qm {

// The defaults are those of program start.
struct ActiveSettings {
  int16_t popupLocation = 0;             // 0 automatic, 1 upper-right, -1 upper-left
  int16_t autoReload = 1;                // reload the last dictionary at start-up
  int16_t autoSave = 1;                  // save the dictionary at shutdown
  int16_t popupThreshold = 2;            // typed characters before the popup is offered
  int16_t minWordLength = 9;             // shortest word that is learned
  int16_t menuTitle = 1;                 // show the "Control + Letter" title item
  int16_t letterPlusPlus = 0;            // Control+letter past the last entry picks the last
  int16_t leadCharCase = 1;              // 0: Ignore Lead Char. Case is on
  int16_t programmingWindowsMerged = 0;  // whether windowsh.qmd is merged in right now
};

// Whether Ignore Lead Char. Case is on: the first letter of a word also matches in the other
// case. The setting keeps the stored meaning of quillmat.opt, leadCharCase 0 for on.
inline bool leadCharCaseIgnored(const ActiveSettings& settings) {
  return settings.leadCharCase == 0;
}

// Puts every active setting of engineState back to its default, as at program start.
void resetActiveSettings();

}  // namespace qm
