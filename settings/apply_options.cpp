#include "settings/apply_options.h"

#include <cstdio>
#include <cstring>

#include "dictionary/added_dictionary_list.h"
#include "dictionary/dictionary_state.h"
#include "engine/dictionary_buffer.h"
#include "engine/engine_state.h"
#include "engine/word_tracker.h"
#include "os/open_file.h"
#include "settings/data_file_source.h"
#include "settings/options_record.h"

namespace qm {

namespace {
bool readable(const char* path) {
  std::FILE* file = os::openFile(path, os::OpenMode::kRead);
  if (file == nullptr) return false;
  std::fclose(file);
  return true;
}
}  // namespace

int16_t applyOptions(OptionsRecord* record) {
  applyActiveOptions(*record);
  applyProgrammingWindows(record);
  return 0;
}

void applyActiveOptions(const OptionsRecord& record) {
  if (record.popupItemLimit > 0 && engineState.mainWordList != nullptr) {
    setPopupItemLimit(engineState.mainWordList, record.popupItemLimit);
  }
  if (record.popupThreshold > 0) engineState.settings.popupThreshold = record.popupThreshold;
  if (record.minWordLength > 1) engineState.settings.minWordLength = record.minWordLength;
  engineState.settings.popupLocation = record.popupLocation;
  engineState.settings.autoSave = record.autoSave;
  engineState.settings.autoReload = record.autoReload;
  engineState.settings.menuTitle = record.menuTitle;
  engineState.settings.letterPlusPlus = record.letterPlusPlus;
  engineState.settings.leadCharCase = record.leadCharCase;
  resetWordTracking(engineState);
}

void applyProgrammingWindows(OptionsRecord* record) {
  // The name is copied at once: the path function's buffer is shared with every other
  // caller, and the add below may show a message while it runs.
  char path[kPathSize];
  std::strncpy(path, settingsDataFilePath(kProgrammingWindowsFile), kPathSize - 1);
  path[kPathSize - 1] = '\0';

  if (engineState.settings.programmingWindowsMerged == 0 && record->programmingWindows != 0) {
    int16_t merged = dictionaryState.addedDictionaryList.addDictionaryFile(path) == 0 ? 1 : 0;
    engineState.settings.programmingWindowsMerged = merged;
    record->programmingWindows = merged;
  } else if (engineState.settings.programmingWindowsMerged != 0 &&
             record->programmingWindows == 0) {
    engineState.settings.programmingWindowsMerged = 0;
    if (dictionaryState.addedDictionaryList.findDictionary(path) >= 0) {
      dictionaryState.addedDictionaryList.removeDictionaryNamed(path);
    } else if (readable(path) && dictionaryState.addedDictionaryList.wordList != nullptr) {
      // A text file's words were merged without its name being recorded; they are taken
      // out all the same, as the shutdown save would take them out while the option is on.
      subtractFile(dictionaryState.addedDictionaryList.wordList, path);
    }
  }
}

}  // namespace qm
