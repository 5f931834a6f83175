#include "settings/edit_text.h"

#include <cstring>

#include "engine/dictionary_buffer.h"
#include "engine/engine_state.h"
#include "engine/prefix_matcher.h"

namespace qm {

uint32_t toEditText(char* destination, const char* source, uint32_t size) {
  if (size == 0) return 0;
  destination[0] = '\0';
  uint32_t written = 0;  // characters in destination, the terminator not counted
  uint32_t read = 0;     // bytes of source converted
  for (;;) {
    const char* lineEnd = std::strchr(source + read, '\n');
    if (lineEnd == nullptr) break;
    uint32_t lineLength = static_cast<uint32_t>(lineEnd - (source + read));
    if (written + lineLength + 3 > size) return read;
    std::memcpy(destination + written, source + read, lineLength);
    written += lineLength;
    destination[written++] = '\r';
    destination[written++] = '\n';
    destination[written] = '\0';
    read += lineLength + 1;
  }
  uint32_t lastLength = static_cast<uint32_t>(std::strlen(source + read));
  if (written + lastLength + 1 > size) return read;
  std::memcpy(destination + written, source + read, lastLength + 1);
  return read + lastLength;
}

namespace {

// Compares the zero-terminated `entry` with the `length` bytes of `candidate`, bytes as
// unsigned values: <0, 0 or >0 as entry sorts before, equal to or after the candidate.
int compareEntry(const char* entry, const char* candidate, int length) {
  for (int i = 0; i < length; ++i) {
    unsigned char a = static_cast<unsigned char>(entry[i]);
    unsigned char b = static_cast<unsigned char>(candidate[i]);
    if (a != b) return a < b ? -1 : 1;  // also when entry ends first (a == 0)
  }
  return entry[length] == '\0' ? 0 : 1;
}

// Offset of the first byte of the text's last entry: just after its last newline, or 0.
uint16_t lastEntryOffset(const DictionaryBuffer* list) {
  for (unsigned i = list->textLength; i > 0; --i) {
    if (list->text[i - 1] == '\n') return static_cast<uint16_t>(i);
  }
  return 0;
}

}  // namespace

void fromEditText(DictionaryBuffer* list, const char* editText) {
  const int16_t minLength = engineState.settings.minWordLength;
  list->text[0] = '\0';
  list->textLength = 0;
  dropKeyIndex(list);
  uint16_t lastOffset = 0;

  const char* line = editText;
  for (;;) {
    // A line ends at CR LF, or at a lone CR or LF: a newline must never reach an entry, as
    // it separates the entries of the word list.
    const char* end = line;
    while (*end != '\0' && *end != '\r' && *end != '\n') ++end;
    int length = static_cast<int>(end - line);
    if (length > kEditEntryChars) length = kEditEntryChars;

    if (length > 0 && length >= minLength) {
      int order = compareEntry(list->text + lastOffset, line, length);
      if (order < 0) {
        unsigned at = list->textLength;
        list->text[at] = '\n';
        std::memcpy(list->text + at + 1, line, static_cast<size_t>(length));
        list->textLength = static_cast<uint16_t>(at + 1 + length);
        list->text[list->textLength] = '\0';
        lastOffset = static_cast<uint16_t>(at + 1);
      } else if (order > 0) {
        char word[kEditEntryChars + 1];
        std::memcpy(word, line, static_cast<size_t>(length));
        word[length] = '\0';
        PrefixMatcher matcher;
        reset(&matcher);
        insertWord(list, word, &matcher);
        lastOffset = lastEntryOffset(list);
      }
    }

    if (list->textLength >= kRebuildLimit || *end == '\0') break;
    line = end + 1;
    if (end[0] == '\r' && end[1] == '\n') ++line;
  }
  textRewritten(list);
}

}  // namespace qm
