#include "shell/main_commands.h"

#include <cstring>

#include "assist/app_list.h"
#include "assist/app_registry.h"
#include "assist/assist_state.h"
#include "assist/completion_popup.h"
#include "assist/held_keys.h"
#include "assist/hook_state.h"
#include "assist/key_injection.h"
#include "assist/program_context.h"
#include "dictionary/added_dictionary_list.h"
#include "dictionary/dictionary_file.h"
#include "dictionary/dictionary_state.h"
#include "dictionary/shown_path.h"
#include "engine/candidate_list.h"
#include "engine/dictionary_buffer.h"
#include "engine/engine_state.h"
#include "engine/prefix_matcher.h"
#include "engine/show_message.h"
#include "platform/platform.h"
#include "settings/apply_options.h"
#include "settings/dictionary_editor.h"
#include "settings/file_dialog.h"
#include "settings/input_dialog.h"
#include "settings/options_dialog.h"
#include "settings/options_record.h"
#include "settings/settings_state.h"
#include "shell/added_dictionary_menu.h"
#include "shell/current_dictionary.h"
#include "shell/damaged_dictionary.h"
#include "shell/data_file_path.h"
#include "shell/shell_state.h"

namespace qm {

using namespace platform;
using namespace command_ids;

namespace {

constexpr const char* kNoSelectionMessage =
    "No application is selected. To select\r\none, go to the application, then\r\n"
    "press Control+Alt+F7";

void postRepaint() { PostMessage(assistState.context.mainWindowHandle, WM_PAINT, 0, 0); }

bool isProgrammingWindowsFile(const char* path) {
  return lstrcmpi(path, dataFilePath(kProgrammingWindowsFile)) == 0;
}

void saveAppListOrSay() {
  if (!saveAppList(&assistState.appList, dataFilePath("quillmat.hap"))) {
    reportCannotWrite(dataFilePath("quillmat.hap"));
  }
}

void removeSetUpApplication(int16_t index) {
  removeEntry(&assistState.appList, index);
  saveAppListOrSay();
  rebuildUnsetupMenu();
  postRepaint();
}

void removeAddedDictionary(int16_t index) {
  char name[kPathSize];
  dictionaryState.addedDictionaryList.dictionaryNameAt(index, name);
  if (isProgrammingWindowsFile(name)) {
    engineState.settings.programmingWindowsMerged = 0;
    settingsState.optionsRecord.programmingWindows = 0;
  }
  dictionaryState.addedDictionaryList.removeDictionaryAt(index);
  rebuildAddedDictionaryMenu();
}

void addDictionary() {
  char path[kPathSize] = ".QMD";
  int16_t result = runFileDialog(path);
  if (result <= 0 || result == kNewFileResult) return;
  dictionaryState.addedDictionaryList.addDictionaryFile(path);
  if (isProgrammingWindowsFile(path)) {
    engineState.settings.programmingWindowsMerged = 1;
    settingsState.optionsRecord.programmingWindows = 1;
  }
  rebuildAddedDictionaryMenu();
}

void setupApplication() {
  if (assistState.hook.selectedWindow == nullptr) {
    showMessage(kNoSelectionMessage, "");
    return;
  }
  AppEntry entry = {};
  entry.depth = assistState.hook.selectedDepth;
  // The class name stays the same whatever document the application shows, where the
  // title changes with it: it is offered first, the title where the window has no class.
  if (GetClassName(assistState.hook.selectedWindow, entry.title, kAppTitleInputLimit) == 0)
    GetWindowText(assistState.hook.selectedWindow, entry.title, kAppTitleInputLimit);
  if (runInputDialog(entry.title, "QMAPPSETUP", kAppTitleInputLimit,
                     assistState.context.mainWindowHandle) == 0) {
    return;
  }
  if (entry.title[0] == '\0') return;
  addEntry(&assistState.appList, entry);
  saveAppListOrSay();
  rebuildUnsetupMenu();
  postRepaint();
}

void loadDictionaryCommand() {
  char question[16 + shownPathSize(kPathLimit)] = "Save file?\r\n";
  formatShownPath(shellState.currentDictionaryPath, kPathLimit, question + std::strlen(question),
                  sizeof question - std::strlen(question));
  int16_t answer = showMessage(question, "yn");
  if (answer == kAnswerCancel) return;
  if (answer == kAnswerYes) saveCurrentDictionary();

  char path[kPathSize] = ".QMD";
  int16_t result = runFileDialog(path);
  if (result <= 0) return;
  if (result == kNewFileResult || isDictionaryFile(path)) {
    // Up to the NUL only: the bytes behind it stay as they were, as quillmat.dpt keeps them.
    size_t length = strnlen(path, kPathLimit);
    std::memcpy(shellState.currentDictionaryPath, path, length);
    shellState.currentDictionaryPath[length] = '\0';
    shellState.dictionaryKept = false;
    if (result == kNewFileResult) {
      clear(engineState.mainWordList);
    } else {
      loadDictionary(engineState.mainWordList, shellState.currentDictionaryPath);
      // A file shorter than its header says gave part of its words: keep it from the save.
      setAsideDamagedDictionary(shellState.currentDictionaryPath, &shellState.dictionaryKept);
    }
    rememberCurrentDictionary();
    postRepaint();
    return;
  }
  showMessage("Not a dictionary file", "");
}

void saveDictionaryAs() {
  setFileDialogCaption("Save As:");
  int16_t result = runFileDialog(shellState.currentDictionaryPath);
  if (result < 0) return;
  shellState.dictionaryKept = false;  // a path the user chose is saved over as asked
  saveCurrentDictionary();  // onto the same file: what others wrote there is kept
  postRepaint();
}

void subtract() {
  char path[kPathSize] = "";
  int16_t result = runFileDialog(path);
  if (result > 0 && result != kNewFileResult) subtractFile(engineState.mainWordList, path);
}

void addPhrase() {
  char phrase[kPhraseInputLimit + 1] = "";
  PrefixMatcher matcher;
  reset(&matcher);
  if (runInputDialog(phrase, "QMADDPHRASE", kPhraseInputLimit,
                     assistState.context.mainWindowHandle) == 0) {
    return;
  }
  if (static_cast<int>(std::strlen(phrase)) >= engineState.settings.minWordLength) {
    insertWord(engineState.mainWordList, phrase, &matcher);
  }
}

// The ids that type a completion: the first n from kFirstCompletion, n being 26 with
// Letter ++, else the popup item limit, but never more than the candidate list holds: a
// limit of 100 or more (quillmat.opt may hold any) would otherwise take the Un-Setup and Add
// ids, and no id past the last candidate types anything.
bool isCompletionId(unsigned id) {
  unsigned n = engineState.settings.letterPlusPlus != 0
                   ? 26u
                   : static_cast<uint16_t>(getPopupItemLimit(engineState.mainWordList));
  if (n > static_cast<unsigned>(kMaxCandidates)) n = kMaxCandidates;
  return id >= kFirstCompletion && id < kFirstCompletion + n;
}
static_assert(kLastCompletion - kFirstCompletion + 1 == static_cast<unsigned>(kMaxCandidates));

// The commands of one id each: QMMAINMENU's and the popup request. About shows nothing.
struct MainCommand {
  unsigned id;
  void (*run)();
};
const MainCommand kMainCommands[] = {
    {kAdd, addDictionary},
    {kOff, [] {
       assistanceOff();
       postRepaint();
     }},
    {kAbout, [] {}},
    {kExit, [] { PostMessage(assistState.context.mainWindowHandle, WM_CLOSE, 0, 0); }},
    {kOptions, [] {
       runOptionsDialog(assistState.context.mainWindowHandle);
       // Turning Programming Windows on or off adds or removes an added dictionary.
       rebuildAddedDictionaryMenu();
     }},
    {kSaveOptions, [] {
       if (!writeOptionsFile(dataFilePath("quillmat.opt"), settingsState.optionsRecord)) {
         reportCannotWrite(dataFilePath("quillmat.opt"));
       }
     }},
    {kSetupApplication, setupApplication},
    {kLoad, loadDictionaryCommand},
    {kSave, [] { saveCurrentDictionary(); }},
    {kSaveAs, saveDictionaryAs},
    {kSubtract, subtract},
    {kAddPhrase, addPhrase},
    {kEdit, [] { editDictionary(engineState.mainWordList); }},
    {kShowPopup,
     [] { showCompletionPopup(engineState.mainWordList, assistState.context.mainWindowHandle); }},
};

const MainCommand* findCommand(unsigned id) {
  for (const MainCommand& command : kMainCommands)
    if (command.id == id) return &command;
  return nullptr;
}

bool inRange(unsigned id, unsigned first, unsigned last) { return id >= first && id <= last; }

}  // namespace

void runMainCommand(unsigned id) {
  // Once the shutdown save has run (a session end), nothing may change what it saved.
  if (engineState.mainWordList == nullptr || shellState.shutdownSaved) {
    if (id == kExit) PostMessage(assistState.context.mainWindowHandle, WM_CLOSE, 0, 0);
    return;
  }
  // Every entry the popup shows: Control+A to Control+Z, and past Z by a click.
  if (inRange(id, kFirstCompletion, kLastCompletion)) {
    if (isCompletionId(id)) typeCompletion(static_cast<int16_t>(id - kFirstCompletion));
    // The keys typed after a Control+letter choice go on now, after its completion.
    replayKeysAfterChoice();
    return;
  }
  if (inRange(id, kFirstUnsetup, kLastUnsetup)) {
    removeSetUpApplication(static_cast<int16_t>(id - kFirstUnsetup));
    return;
  }
  if (inRange(id, kFirstAddedRemoval, kLastAddedRemoval)) {
    removeAddedDictionary(static_cast<int16_t>(id - kFirstAddedRemoval));
    return;
  }
  if (const MainCommand* command = findCommand(id)) command->run();
}

bool hasMainCommand(unsigned id) {
  return inRange(id, kFirstCompletion, kLastCompletion) ||
         inRange(id, kFirstUnsetup, kLastUnsetup) ||
         inRange(id, kFirstAddedRemoval, kLastAddedRemoval) || findCommand(id) != nullptr;
}

}  // namespace qm
