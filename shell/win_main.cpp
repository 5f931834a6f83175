#include "shell/win_main.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "assist/app_list.h"
#include "assist/app_registry.h"
#include "assist/assist_state.h"
#include "assist/keyboard_hook.h"
#include "assist/program_context.h"
#include "dictionary/added_dictionary_list.h"
#include "dictionary/dictionary_file.h"
#include "dictionary/dictionary_state.h"
#include "engine/dictionary_buffer.h"
#include "engine/engine_state.h"
#include "engine/show_message.h"
#include "platform/platform.h"
#include "settings/apply_options.h"
#include "settings/data_file_source.h"
#include "settings/options_record.h"
#include "settings/settings_state.h"
#include "shell/added_dictionary_menu.h"
#include "shell/current_dictionary.h"
#include "dictionary/shown_path.h"
#include "os/private_directory.h"
#include "os/replacement_file.h"
#include "shell/damaged_dictionary.h"
#include "shell/data_file_path.h"
#include "shell/dictionary_path_file.h"
#include "shell/main_window.h"
#include "shell/shell_state.h"
#include "shell/show_message_box.h"
#include "shell/window.h"

namespace qm {

using namespace platform;

namespace {

bool registerMainWindowClass() {
  WNDCLASS windowClass = {};
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = QUILLWNDPROC;
  windowClass.cbClsExtra = 0;
  windowClass.cbWndExtra = 4;
  windowClass.hInstance = shellState.programInstance;
  windowClass.hIcon = LoadIcon(shellState.programInstance, "qm");
  windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  windowClass.lpszMenuName = nullptr;
  windowClass.lpszClassName = kMainWindowClass;
  return RegisterClass(&windowClass) != 0;
}

// Reads quillmat.opt and makes it active, all but Programming Windows, whose merge has to
// wait for the dictionary load. Without the file the record takes the active settings.
void readOptions() {
  if (readOptionsFile(dataFilePath("quillmat.opt"), &settingsState.optionsRecord)) {
    applyActiveOptions(settingsState.optionsRecord);
  } else {
    fillOptionsFromActive(&settingsState.optionsRecord, engineState.mainWordList);
  }
}

// The dictionary path from quillmat.dpt when auto reload is on and it holds one that names
// a regular file (or nothing yet), else the default dictionary.
void takeDictionaryPath() {
  if (settingsState.optionsRecord.autoReload != 0) {
    char pathFile[kPathBufferSize];
    std::snprintf(pathFile, sizeof pathFile, "%s", dataFilePath("quillmat.dpt"));
    switch (readDictionaryPathFile(pathFile, shellState.currentDictionaryPath)) {
      case PathFileRead::kPath:
        if (isDictionaryToTake(shellState.currentDictionaryPath)) return;
        break;
      case PathFileRead::kDamaged:
        setAsideDamagedPathFile(pathFile);
        break;
      case PathFileRead::kNoPath:
        break;
    }
  }
  std::strncpy(shellState.currentDictionaryPath, dataFilePath("noname.qmd"), kPathLimit);
  shellState.currentDictionaryPath[kPathLimit] = '\0';
}

// The fresh files of replacements that a program ending half-way through a save left
// behind: only one program holds the directory (programs/ sees to that), so none is ours now.
void removeStaleFiles() {
  for (const char* name : {"quillmat.opt", "quillmat.hap", "quillmat.dpt", "noname.qmd",
                           kProgrammingWindowsFile}) {
    os::removeStaleReplacements(dataFilePath(name));
  }
}

int runMessageLoop() {
  MSG message;
  while (GetMessage(&message, nullptr, 0, 0)) {
    TranslateMessage(&message);
    DispatchMessage(&message);
  }
  return static_cast<int>(message.wParam);
}

// Saves the word list to the current dictionary as shutdown does. The list itself is only
// read: the save may run inside a box of work that still uses it (a merge, an insertion),
// so windowsh.qmd's words are taken out of a copy, and the copy is what is written, whatever
// is learned while a message of the save is up. Returns whether the dictionary was saved.
bool saveWordListAtShutdown() {
  if (shellState.dictionaryKept) {
    reportCannotWrite(shellState.currentDictionaryPath);
    return false;
  }
  DictionaryBuffer* copy = createDictionaryBuffer();
  if (copy == nullptr) {
    // Better the list with windowsh.qmd's words in it than no save at all.
    showMessage("Memory Allocation Error", "");
    return saveCurrentDictionary() == 0;
  }
  setText(copy, engineState.mainWordList->text, engineState.mainWordList->textLength);
  if (settingsState.optionsRecord.programmingWindows != 0) {
    subtractFile(copy, dataFilePath(kProgrammingWindowsFile));
  }
  // Says what fails, and what another program wrote meanwhile (merged into the copy).
  const bool saved = saveCurrentDictionaryFrom(copy) == 0;
  releaseDictionaryBuffer(copy);
  return saved;
}

// The data directory held since start-up was moved, replaced (by a link to elsewhere) or
// opened to others: its saves are refused, and the user is told why first.
void sayWhenTheDataDirectoryChanged() {
  std::string why;
  if (os::heldDirectoryIntact(&why)) return;
  char shown[shownPathSize(kShownPathLimit)];
  formatShownPath(dataFilePath(""), kShownPathLimit, shown, sizeof shown);
  char text[128 + sizeof shown + 160];
  std::snprintf(text, sizeof text, "The data directory %s is not written:\r\n%s.", shown,
                why.c_str());
  showMessage(text, "");
}

// The one line that says on standard error what ended the program from outside and what
// became of the user's files.
void sayHowItEnded() {
  using Save = ShellState::DictionarySave;
  const char* dictionary = "the dictionary was saved";
  switch (shellState.dictionarySave) {
    case Save::kSaved: break;
    case Save::kAutoSaveOff: dictionary = "auto save is off: the dictionary was not saved"; break;
    case Save::kFailed: dictionary = "the dictionary could not be saved"; break;
    case Save::kNotYet: dictionary = "nothing was saved"; break;
  }
  std::fprintf(stderr, "quillmate: ended by %s; %s%s\n", shellState.endCause, dictionary,
               shellState.pathFileFailed ? ", and its path (quillmat.dpt) could not be saved"
                                         : "");
  std::fflush(stderr);
}

// The end at the top, once everything the program was doing has unwound. An end requested
// from outside arrives here with the main window still open: closing it now saves what the
// user has, as Exit does. Only then is the word list let go. Returns the exit status: 1
// when a file of the shutdown save could not be saved, else the message loop's.
int endProgram(int loopStatus) {
  if (assistState.context.mainWindowHandle != nullptr &&
      IsWindow(assistState.context.mainWindowHandle)) {
    SendMessage(assistState.context.mainWindowHandle, WM_CLOSE, 0, 0);
  }
  if (shellState.endCause[0] != '\0') sayHowItEnded();
  releaseMainWordList();
  dictionaryState.addedDictionaryList.setWordList(nullptr);
  const bool failed = shellState.dictionarySave == ShellState::DictionarySave::kFailed ||
                      shellState.pathFileFailed;
  return failed ? 1 : loopStatus;
}

}  // namespace

int WinMain(HINSTANCE instance, HINSTANCE previous, const char* /*commandLine*/, int show) {
  setMessageHandler(showMessageBox);
  setDataFilePathFunction(dataFilePath);
  shellState.programInstance = instance;
  shellState.previousInstance = previous;
  shellState.showCommand = show;

  char programFile[kPathBufferSize] = "";
  GetModuleFileName(instance, programFile, kPathLimit);
  setProgramDirectory(programFile);

  createMainWordList();
  if (engineState.mainWordList == nullptr) {
    // Nothing later could work without it; say so instead of failing at the first key.
    showMessage("Memory Allocation Error", "");
    return 0;
  }
  shellState.currentDictionaryPath[0] = '\0';
  removeStaleFiles();
  loadAppList(&assistState.appList, dataFilePath("quillmat.hap"));

  if (previous == nullptr && !registerMainWindowClass()) {
    releaseMainWordList();
    return 0;
  }
  assistState.context.screenWidth = static_cast<int16_t>(GetSystemMetrics(SM_CXSCREEN));
  assistState.context.screenHeight = static_cast<int16_t>(GetSystemMetrics(SM_CYSCREEN));

  MainWindow mainWindow(kMainWindowCaption);
  if (mainWindow.handle == nullptr) {
    releaseMainWordList();
    return 0;
  }
  assistState.context.mainWindowHandle = mainWindow.handle;

  shellState.hookProcInstance = MakeProcInstance(KBHOOK, instance);
  assistState.context.hookChainValue = SetWindowsHook(WH_KEYBOARD, shellState.hookProcInstance);
  if (assistState.context.hookChainValue == nullptr) {
    showMessage("Unable to open Quillmate", "");
    shellState.hookProcInstance = nullptr;
    DestroyWindow(assistState.context.mainWindowHandle);
    assistState.context.mainWindowHandle = nullptr;
    releaseMainWordList();
    return 0;
  }
  takeKeys(0);
  addExitHandler(removeKeyboardHook);
  dictionaryState.addedDictionaryList.setWordList(engineState.mainWordList);

  readOptions();
  takeDictionaryPath();
  os::removeStaleReplacements(shellState.currentDictionaryPath);
  loadDictionary(engineState.mainWordList, shellState.currentDictionaryPath);
  // What could not be read whole must not be replaced by the part that was read.
  setAsideDamagedDictionary(shellState.currentDictionaryPath, &shellState.dictionaryKept);
  // Before windowsh.qmd is merged: a later save compares in the file's own terms, the list
  // as the shutdown save writes it (windowsh.qmd subtracted) against the words the file held.
  rememberCurrentDictionary();
  // Merged only now: loading replaces the word list, and would drop windowsh.qmd's words
  // while shutdown still subtracted them, taking the user's own equal words with them.
  applyProgrammingWindows(&settingsState.optionsRecord);

  PostMessage(assistState.context.mainWindowHandle, WM_PAINT, 0, 0);
  rebuildUnsetupMenu();
  rebuildAddedDictionaryMenu();
  return endProgram(runMessageLoop());
}

void shutdownSave() {
  if (shellState.shutdownSaved) return;
  shellState.shutdownSaved = true;
  shellState.closing = true;
  shellState.shutdownSaving = true;
  sayWhenTheDataDirectoryChanged();
  using Save = ShellState::DictionarySave;
  if (engineState.mainWordList == nullptr || engineState.settings.autoSave == 0) {
    shellState.dictionarySave = Save::kAutoSaveOff;
  } else {
    shellState.dictionarySave = saveWordListAtShutdown() ? Save::kSaved : Save::kFailed;
  }
  if (!writeDictionaryPathFile(dataFilePath("quillmat.dpt"), shellState.currentDictionaryPath)) {
    reportCannotWrite(dataFilePath("quillmat.dpt"));
    shellState.pathFileFailed = true;
  }
  shellState.shutdownSaving = false;
}

void beginUnattendedEnd() { shellState.unattended = true; }

void requestEnd(const char* cause) {
  std::snprintf(shellState.endCause, sizeof shellState.endCause, "%s", cause);
  beginUnattendedEnd();
  shellState.closing = true;
  if (shellState.hookProcInstance == nullptr) {
    // Start-up never got as far as loading anything (it is showing why it cannot run).
    std::fprintf(stderr, "quillmate: ended by %s before it had started; nothing was saved\n",
                 shellState.endCause);
    std::fflush(stderr);
    shellState.endCause[0] = '\0';
  }
  // Every box, dialog and popup ends at once, unanswered, and what opened it unwinds; the
  // message loop at the top then ends, and endProgram closes the main window there.
  PostQuitMessage(0);
}

void saveBeforeDesktopLoss() {
  beginUnattendedEnd();
  shutdownSave();
}

void removeKeyboardHook() {
  if (shellState.hookProcInstance == nullptr) return;
  takeNoKeys();
  UnhookWindowsHook(WH_KEYBOARD, shellState.hookProcInstance);
  FreeProcInstance(shellState.hookProcInstance);
  shellState.hookProcInstance = nullptr;
}

}  // namespace qm
