#include "engine/dictionary_buffer.h"

#include <cstring>
#include <new>

#include "engine/engine_state.h"
#include "engine/prefix_matcher.h"
#include "engine/show_message.h"
#include "engine/word_copy.h"

namespace qm {


DictionaryBuffer* createDictionaryBuffer() {
  DictionaryBuffer* list = new (std::nothrow) DictionaryBuffer;
  if (list == nullptr) return nullptr;
  list->wordLengthLimit = kWordLengthLimit;
  list->popupItemLimit = kDefaultPopupItemLimit;
  list->textLength = 0;
  std::memset(list->text, 0, sizeof list->text);
  textRewritten(list);
  return list;
}

void releaseDictionaryBuffer(DictionaryBuffer* list) { delete list; }

void clear(DictionaryBuffer* list) {
  std::memset(list->text, 0, sizeof list->text);
  list->textLength = 0;
  textRewritten(list);
}

bool setText(DictionaryBuffer* list, const char* text, size_t length) {
  if (length > static_cast<size_t>(kMaxTextLength)) return false;
  std::memcpy(list->text, text, length);
  std::memset(list->text + length, 0, sizeof list->text - length);
  list->textLength = static_cast<uint16_t>(length);
  textRewritten(list);
  return true;
}

void textRewritten(DictionaryBuffer* list) {
  // A length past the text's room is no state a writer should leave; searches then read the
  // room as they always did.
  if (list->textLength > kMaxTextLength) {
    list->keyIndex.usable = 0;
    return;
  }
  buildKeyIndex(list->text, list->textLength, &list->keyIndex);
}

void dropKeyIndex(DictionaryBuffer* list) { list->keyIndex.usable = 0; }

const KeyIndex* currentKeyIndex(const DictionaryBuffer* list) {
  const KeyIndex& index = list->keyIndex;
  return index.usable != 0 && index.describedLength == list->textLength ? &index : nullptr;
}

int16_t getPopupItemLimit(const DictionaryBuffer* list) { return list->popupItemLimit; }

void setPopupItemLimit(DictionaryBuffer* list, int16_t limit) { list->popupItemLimit = limit; }

namespace {

// Compares the listed word held in `area` (copied from text[start...], cut when `cut`) with
// `word` in byte order: negative, zero or positive as the listed word sorts before, equal to
// or after it. A cut copy that agrees with the word over the whole area is settled by the
// rest of the listed word in the text, so the order stays exact for words of any length.
int compareListed(const WordArea& area, const char* text, unsigned start, unsigned end,
                  const char* word) {
  if (!area.cut) return std::strcmp(area.chars, word);
  int c = std::strncmp(area.chars, word, kWordAreaChars);
  if (c != 0) return c;
  const unsigned char* rest = reinterpret_cast<const unsigned char*>(word) + kWordAreaChars;
  for (unsigned i = start + kWordAreaChars; i < end; ++i, ++rest) {
    unsigned char t = static_cast<unsigned char>(text[i]);
    if (*rest == 0) return 1;  // the word is a prefix of the listed word
    if (t != *rest) return t < *rest ? -1 : 1;
  }
  return *rest == 0 ? 0 : -1;
}

}  // namespace

void insertWord(DictionaryBuffer* list, const char* word, PrefixMatcher* matcher) {
  if (list == nullptr) return;
  size_t wordLength = std::strlen(word);
  // An empty word would break the text's layout, whatever minWordLength says.
  if (wordLength == 0 || engineState.settings.minWordLength > static_cast<long>(wordLength)) {
    return;
  }
  // The room test in full width: a long word must not wrap the 16-bit sum.
  if (static_cast<size_t>(list->textLength) + wordLength + 1 > kMaxTextLength) {
    if (engineState.bufferFullReported == 0) {
      engineState.bufferFullReported = 1;
      showMessage("QUILLMATE Buffer Full. Press ESC..", "|");
    }
    return;
  }
  if (isEmpty(matcher)) feedString(list, word, matcher);
  if (matcher->found != 0) return;

  const bool indexed = currentKeyIndex(list) != nullptr;
  unsigned textLength = list->textLength;
  char* text = list->text;
  unsigned p = matcher->matchOffset;
  // A matcher fed over some other text may point anywhere; every word boundary before the
  // right place is a safe start, and 0 is one.
  if (p >= textLength || text[p] != '\n') p = 0;
  bool atEnd = textLength == 0;
  WordArea area;
  while (!atEnd) {
    matcher->matchOffset = static_cast<uint16_t>(p);
    unsigned end = copyWordAt(text, p + 1, textLength, &area);
    if (compareListed(area, text, p + 1, end, word) > 0) break;
    if (end >= textLength || text[end] != '\n') {
      atEnd = true;
    } else {
      p = end;
    }
  }
  unsigned step = static_cast<unsigned>(wordLength) + 1;
  if (atEnd) {
    p = textLength;
  } else {
    std::memmove(text + p + step, text + p, textLength - p + 1);
  }
  text[p] = '\n';
  std::memcpy(text + p + 1, word, wordLength);
  list->textLength = static_cast<uint16_t>(textLength + step);
  // Bytes past the text are zero after create and clear, but a whole-text rewrite may have
  // left others there.
  text[list->textLength] = 0;
  if (indexed) {
    noteInsertion(text, list->textLength, p, step, &list->keyIndex);
  } else {
    list->keyIndex.usable = 0;  // it described some other text; a rewrite builds it again
  }
}

void createMainWordList() {
  // A restart in the same process must not lose the old list's memory.
  releaseDictionaryBuffer(engineState.mainWordList);
  engineState.mainWordList = createDictionaryBuffer();
  engineState.settings.programmingWindowsMerged = 0;
}

void releaseMainWordList() {
  if (engineState.mainWordList != nullptr) {
    releaseDictionaryBuffer(engineState.mainWordList);
    engineState.mainWordList = nullptr;
  }
  engineState.settings.programmingWindowsMerged = 0;
}

}  // namespace qm
