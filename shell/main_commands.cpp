#include "shell/main_commands.h"

#include <cstring>

#include "assist/app_list.h"
#include "assist/app_registry.h"
#include "assist/completion_popup.h"
#include "assist/held_keys.h"
#include "assist/hook_state.h"
#include "assist/key_injection.h"
#include "assist/shell_values.h"
#include "dictionary/added_dictionary_list.h"
#include "dictionary/dictionary_file.h"
#include "engine/active_settings.h"
#include "engine/candidate_list.h"
#include "engine/dictionary_buffer.h"
#include "engine/prefix_matcher.h"
#include "engine/show_message.h"
#include "platform/platform.h"
#include "settings/apply_options.h"
#include "settings/dictionary_editor.h"
#include "settings/file_dialog.h"
#include "settings/input_dialog.h"
#include "settings/options_dialog.h"
#include "settings/options_record.h"
#include "shell/added_dictionary_menu.h"
#include "shell/data_file_path.h"
#include "shell/shell_state.h"

namespace qm {

using namespace platform;
using namespace command_ids;

namespace {

constexpr const char* kNoSelectionMessage =
    "No application is selected. To select\r\none, go to the application, then\r\n"
    "press Control+Alt+F7";

void postRepaint() { PostMessage(mainWindowHandle, WM_PAINT, 0, 0); }

bool isProgrammingWindowsFile(const char* path) {
  return lstrcmpi(path, dataFilePath(kProgrammingWindowsFile)) == 0;
}

void removeSetUpApplication(int16_t index) {
  removeEntry(&appList, index);
  saveAppList(&appList, dataFilePath("quillmat.hap"));
  rebuildUnsetupMenu();
  postRepaint();
}

void removeAddedDictionary(int16_t index) {
  char name[kPathSize];
  addedDictionaryList.dictionaryNameAt(index, name);
  if (isProgrammingWindowsFile(name)) {
    programmingWindowsMerged = 0;
    optionsRecord.programmingWindows = 0;
  }
  addedDictionaryList.removeDictionaryAt(index);
  rebuildAddedDictionaryMenu();
}

void addDictionary() {
  char path[kPathSize] = ".QMD";
  int16_t result = runFileDialog(path);
  if (result <= 0 || result == kNewFileResult) return;
  addedDictionaryList.addDictionaryFile(path);
  if (isProgrammingWindowsFile(path)) {
    programmingWindowsMerged = 1;
    optionsRecord.programmingWindows = 1;
  }
  rebuildAddedDictionaryMenu();
}

void setupApplication() {
  if (selectedWindow == nullptr) {
    showMessage(kNoSelectionMessage, "");
    return;
  }
  AppEntry entry = {};
  entry.depth = selectedDepth;
  GetWindowText(selectedWindow, entry.title, kAppTitleInputLimit);
  if (runInputDialog(entry.title, "QMAPPSETUP", kAppTitleInputLimit, mainWindowHandle) == 0) {
    return;
  }
  if (entry.title[0] == '\0') return;
  addEntry(&appList, entry);
  saveAppList(&appList, dataFilePath("quillmat.hap"));
  rebuildUnsetupMenu();
  postRepaint();
}

void loadDictionaryCommand() {
  char question[16 + kPathSize] = "Save file?\r\n";
  std::strcat(question, currentDictionaryPath);
  int16_t answer = showMessage(question, "yn");
  if (answer == kAnswerCancel) return;
  if (answer == kAnswerYes) saveDictionary(mainWordList, currentDictionaryPath);

  char path[kPathSize] = ".QMD";
  int16_t result = runFileDialog(path);
  if (result <= 0) return;
  if (result == kNewFileResult || isDictionaryFile(path)) {
    // Up to the NUL only: the bytes behind it stay as they were, as quillmat.dpt keeps them.
    size_t length = strnlen(path, kPathLimit);
    std::memcpy(currentDictionaryPath, path, length);
    currentDictionaryPath[length] = '\0';
    if (result == kNewFileResult) {
      clear(mainWordList);
    } else {
      loadDictionary(mainWordList, currentDictionaryPath);
    }
    postRepaint();
    return;
  }
  showMessage("Not a dictionary file", "");
}

void saveDictionaryAs() {
  setFileDialogCaption("Save As:");
  int16_t result = runFileDialog(currentDictionaryPath);
  if (result < 0) return;
  saveDictionary(mainWordList, currentDictionaryPath);
  postRepaint();
}

void subtract() {
  char path[kPathSize] = "";
  int16_t result = runFileDialog(path);
  if (result > 0 && result != kNewFileResult) subtractFile(mainWordList, path);
}

void addPhrase() {
  char phrase[kPhraseInputLimit + 1] = "";
  PrefixMatcher matcher;
  reset(&matcher);
  if (runInputDialog(phrase, "QMADDPHRASE", kPhraseInputLimit, mainWindowHandle) == 0) return;
  if (static_cast<int>(std::strlen(phrase)) >= minWordLength) {
    insertWord(mainWordList, phrase, &matcher);
  }
}

// The ids that type a completion: 101 to 100 + n, n being 26 with Letter ++, else the
// popup item limit, but never more than the candidate list holds: a limit of 100 or more
// (quillmat.opt may hold any) would otherwise take the Un-Setup and Add ids, and no id past
// the last candidate types anything.
bool isCompletionId(unsigned id) {
  unsigned n = letterPlusPlus != 0 ? 26u
                                   : static_cast<uint16_t>(getPopupItemLimit(mainWordList));
  if (n > static_cast<unsigned>(kMaxCandidates)) n = kMaxCandidates;
  return id >= kFirstCompletion && id <= 100u + n;
}

}  // namespace

void runMainCommand(unsigned id) {
  // Once shutdown has released the word list (a session end), nothing may touch it.
  if (mainWordList == nullptr) {
    if (id == kExit) PostMessage(mainWindowHandle, WM_CLOSE, 0, 0);
    return;
  }
  if (id >= kFirstCompletion && id <= kLastLetterChoice) {
    if (isCompletionId(id)) typeCompletion(static_cast<int16_t>(id - kFirstCompletion));
    // The keys typed after a Control+letter choice go on now, after its completion.
    replayKeysAfterChoice();
    return;
  }
  if (id >= kFirstUnsetup && id <= kLastUnsetup) {
    removeSetUpApplication(static_cast<int16_t>(id - kFirstUnsetup));
    return;
  }
  if (id >= kFirstAddedRemoval && id <= kLastAddedRemoval) {
    removeAddedDictionary(static_cast<int16_t>(id - kFirstAddedRemoval));
    return;
  }
  switch (id) {
    case kAdd:
      addDictionary();
      break;
    case kOff:
      assistanceOff();
      postRepaint();
      break;
    case kExit:
      PostMessage(mainWindowHandle, WM_CLOSE, 0, 0);
      break;
    case kOptions:
      runOptionsDialog(mainWindowHandle);
      // Turning Programming Windows on or off adds or removes an added dictionary.
      rebuildAddedDictionaryMenu();
      break;
    case kSaveOptions:
      writeOptionsFile(dataFilePath("quillmat.opt"), optionsRecord);
      break;
    case kSetupApplication:
      setupApplication();
      break;
    case kLoad:
      loadDictionaryCommand();
      break;
    case kSave:
      saveDictionary(mainWordList, currentDictionaryPath);
      break;
    case kSaveAs:
      saveDictionaryAs();
      break;
    case kSubtract:
      subtract();
      break;
    case kAddPhrase:
      addPhrase();
      break;
    case kEdit:
      editDictionary(mainWordList);
      break;
    case kShowPopup:
      showCompletionPopup(mainWordList, mainWindowHandle);
      break;
    default:
      // About and every id without a command.
      break;
  }
}

}  // namespace qm
