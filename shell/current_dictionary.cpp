#include "shell/current_dictionary.h"

#include "dictionary/loaded_dictionary.h"
#include "engine/dictionary_buffer.h"
#include "engine/engine_state.h"
#include "shell/damaged_dictionary.h"
#include "shell/shell_state.h"

namespace qm {

void rememberCurrentDictionary() {
  rememberDictionaryFile(&shellState.loadedDictionary, shellState.currentDictionaryPath,
                         engineState.mainWordList);
}

namespace {

// A file that changed on disk into no dictionary is moved aside; false when it stays.
bool setAsideBeforeSave(const char* path) {
  bool kept = false;
  setAsideDamagedDictionary(path, &kept);
  return !kept;
}

}  // namespace

int16_t saveCurrentDictionary() { return saveCurrentDictionaryFrom(engineState.mainWordList); }

int16_t saveCurrentDictionaryFrom(DictionaryBuffer* list) {
  return saveDictionaryKeepingOthers(list, shellState.currentDictionaryPath,
                                     &shellState.loadedDictionary, setAsideBeforeSave);
}

}  // namespace qm
