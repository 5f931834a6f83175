#include "shell/current_dictionary.h"

#include "dictionary/loaded_dictionary.h"
#include "engine/dictionary_buffer.h"
#include "shell/damaged_dictionary.h"
#include "shell/shell_state.h"

namespace qm {

void rememberCurrentDictionary() {
  rememberDictionaryFile(&shellState.loadedDictionary, currentDictionaryPath, mainWordList);
}

int16_t saveCurrentDictionary() {
  return saveDictionaryKeepingOthers(mainWordList, currentDictionaryPath,
                                     &shellState.loadedDictionary, setAsideDamagedDictionary);
}

}  // namespace qm
