#include "engine/word_copy.h"

namespace qm {

unsigned copyWordAt(const char* text, unsigned start, unsigned textLength, WordArea* area) {
  unsigned i = start;
  int n = 0;
  while (i < textLength && text[i] != '\n' && text[i] != 0) {
    if (n < kWordAreaChars) area->chars[n++] = text[i];
    ++i;
  }
  area->chars[n] = 0;
  area->cut = (i - start) > static_cast<unsigned>(kWordAreaChars);
  return i;
}

}  // namespace qm
