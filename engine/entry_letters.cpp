#include "engine/entry_letters.h"

namespace qm {

int16_t entryOfLetter(int letter, int shownEntries, bool letterPlusPlus) {
  if (letter < 0 || shownEntries <= 0) return -1;
  if (letter < shownEntries) return static_cast<int16_t>(letter);
  return letterPlusPlus ? static_cast<int16_t>(shownEntries - 1) : -1;
}

}  // namespace qm
