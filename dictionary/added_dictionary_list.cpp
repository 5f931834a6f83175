#include "dictionary/added_dictionary_list.h"

#include <cstdio>
#include <cstring>

#include "dictionary/dictionary_file.h"
#include "dictionary/word_harvest.h"
#include "dictionary/word_list_merge.h"
#include "dictionary/work_buffer.h"
#include "engine/engine_state.h"
#include "os/open_file.h"

namespace qm {

namespace {

char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameName(const char* a, const char* b) {
  for (; *a != 0 && *b != 0; ++a, ++b) {
    if (asciiLower(*a) != asciiLower(*b)) return false;
  }
  return *a == *b;
}

}  // namespace

AddedDictionaryList::AddedDictionaryList(DictionaryBuffer* list) : count(0), wordList(list) {
  std::memset(names, 0, sizeof names);
}

void AddedDictionaryList::setWordList(DictionaryBuffer* list) { wordList = list; }

int16_t AddedDictionaryList::addDictionaryFile(const char* path) {
  if (wordList == nullptr || path == nullptr) return 1;
  if (isDictionaryFile(path)) {
    DictionaryFileHeader header;
    FILE* stream = openDictionaryFile(path, &header);
    if (stream == nullptr) return 1;
    int16_t result = addBufFromDisk(wordList, stream);
    recordName(path);
    return result;
  }
  char* words = static_cast<char*>(obtainWorkBuffer(kWorkBufferSize));
  if (words == nullptr) return 1;
  uint16_t length;
  harvestWords(path, words, &length, engineState.settings.minWordLength);
  joinIntoDictionary(words, wordList);
  releaseWorkBuffer(words);
  return 0;
}

void AddedDictionaryList::removeDictionaryAt(int16_t index) {
  if (count == 0 || index < 0 || index >= count) return;
  if (wordList != nullptr) subtractFile(wordList, names[index]);
  std::memmove(names[index], names[index + 1],
               static_cast<size_t>(count - index - 1) * kPathSize);
  --count;
  std::memset(names[count], 0, kPathSize);
}

void AddedDictionaryList::removeDictionaryNamed(const char* path) {
  int16_t index = findDictionary(path);
  if (index >= 0) removeDictionaryAt(index);
}

int16_t AddedDictionaryList::findDictionary(const char* name) const {
  if (name == nullptr) return -1;
  for (int16_t i = 0; i < count; ++i) {
    if (sameName(names[i], name)) return i;
  }
  return -1;
}

void AddedDictionaryList::dictionaryNameAt(int16_t index, char output[kPathSize]) const {
  if (index < 0 || index >= count) {
    output[0] = 0;
    return;
  }
  std::memcpy(output, names[index], kPathSize);
}

void AddedDictionaryList::recordName(const char* name) {
  if (name == nullptr || std::strlen(name) >= static_cast<size_t>(kPathSize)) return;
  if (findDictionary(name) != -1 || count >= kAddedNameLimit) return;
  std::strcpy(names[count], name);
  ++count;
}

void AddedDictionaryList::reset() {
  count = 0;
  std::memset(names, 0, sizeof names);
  wordList = nullptr;
}

int16_t subtractFile(DictionaryBuffer* list, const char* path) {
  if (list == nullptr || path == nullptr) return 1;
  if (isDictionaryFile(path)) {
    DictionaryFileHeader header;
    FILE* stream = openDictionaryFile(path, &header);
    int16_t result = subBufFromDisk(list->text, stream, list->text, &list->textLength);
    textRewritten(list);
    if (stream != nullptr) std::fclose(stream);
    return result;
  }
  FILE* temporary = os::openTemporaryFile();
  char* words = static_cast<char*>(obtainWorkBuffer(kWorkBufferSize));
  if (temporary == nullptr || words == nullptr) {
    if (temporary != nullptr) std::fclose(temporary);
    releaseWorkBuffer(words);
    return 1;
  }
  uint16_t length;
  int16_t result = harvestWords(path, words, &length, engineState.settings.minWordLength);
  std::fwrite(words, 1, length, temporary);
  std::rewind(temporary);
  subBufFromDisk(list->text, temporary, list->text, &list->textLength);
  textRewritten(list);
  releaseWorkBuffer(words);
  std::fclose(temporary);
  return result;
}

}  // namespace qm
