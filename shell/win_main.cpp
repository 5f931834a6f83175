#include "shell/win_main.h"

#include <cstring>
#include <initializer_list>

#include "assist/app_list.h"
#include "assist/app_registry.h"
#include "assist/keyboard_hook.h"
#include "assist/program_context.h"
#include "dictionary/added_dictionary_list.h"
#include "dictionary/dictionary_file.h"
#include "engine/active_settings.h"
#include "engine/dictionary_buffer.h"
#include "engine/show_message.h"
#include "platform/platform.h"
#include "settings/apply_options.h"
#include "settings/data_file_source.h"
#include "settings/options_record.h"
#include "shell/added_dictionary_menu.h"
#include "shell/current_dictionary.h"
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
  windowClass.hInstance = programInstance;
  windowClass.hIcon = LoadIcon(programInstance, "qm");
  windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  windowClass.lpszMenuName = nullptr;
  windowClass.lpszClassName = kMainWindowClass;
  return RegisterClass(&windowClass) != 0;
}

// Reads quillmat.opt and makes it active, all but Programming Windows, whose merge has to
// wait for the dictionary load. Without the file the record takes the active settings.
void readOptions() {
  if (readOptionsFile(dataFilePath("quillmat.opt"), &optionsRecord)) {
    applyActiveOptions(optionsRecord);
  } else {
    fillOptionsFromActive(&optionsRecord, mainWordList);
  }
}

void takeDictionaryPath() {
  if (optionsRecord.autoReload != 0 &&
      readDictionaryPathFile(dataFilePath("quillmat.dpt"), currentDictionaryPath)) {
    return;
  }
  std::strncpy(currentDictionaryPath, dataFilePath("noname.qmd"), kPathLimit);
  currentDictionaryPath[kPathLimit] = '\0';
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

}  // namespace

int WinMain(HINSTANCE instance, HINSTANCE previous, const char* /*commandLine*/, int show) {
  setMessageHandler(showMessageBox);
  setDataFilePathFunction(dataFilePath);
  programInstance = instance;
  previousInstance = previous;
  showCommand = show;

  char programFile[kPathBufferSize] = "";
  GetModuleFileName(instance, programFile, kPathLimit);
  setProgramDirectory(programFile);

  createMainWordList();
  if (mainWordList == nullptr) {
    // Nothing later could work without it; say so instead of failing at the first key.
    showMessage("Memory Allocation Error", "");
    return 0;
  }
  currentDictionaryPath[0] = '\0';
  removeStaleFiles();
  loadAppList(&appList, dataFilePath("quillmat.hap"));

  if (previous == nullptr && !registerMainWindowClass()) {
    releaseMainWordList();
    return 0;
  }
  screenWidth = static_cast<int16_t>(GetSystemMetrics(SM_CXSCREEN));
  screenHeight = static_cast<int16_t>(GetSystemMetrics(SM_CYSCREEN));

  MainWindow mainWindow(kMainWindowCaption);
  if (mainWindow.handle == nullptr) {
    releaseMainWordList();
    return 0;
  }
  mainWindowHandle = mainWindow.handle;

  hookProcInstance = MakeProcInstance(KBHOOK, instance);
  hookChainValue = SetWindowsHook(WH_KEYBOARD, hookProcInstance);
  if (hookChainValue == nullptr) {
    showMessage("Unable to open Quillmate", "");
    hookProcInstance = nullptr;
    DestroyWindow(mainWindowHandle);
    mainWindowHandle = nullptr;
    releaseMainWordList();
    return 0;
  }
  takeKeys(0);
  addExitHandler(removeKeyboardHook);
  addedDictionaryList.setWordList(mainWordList);

  readOptions();
  takeDictionaryPath();
  os::removeStaleReplacements(currentDictionaryPath);
  loadDictionary(mainWordList, currentDictionaryPath);
  // What could not be read whole must not be replaced by the part that was read.
  shellState.dictionaryKept = !setAsideDamagedDictionary(currentDictionaryPath);
  // Before windowsh.qmd is merged: a later save compares in the file's own terms, the list
  // as the shutdown save writes it (windowsh.qmd subtracted) against the words the file held.
  rememberCurrentDictionary();
  // Merged only now: loading replaces the word list, and would drop windowsh.qmd's words
  // while shutdown still subtracted them, taking the user's own equal words with them.
  applyProgrammingWindows(&optionsRecord);

  PostMessage(mainWindowHandle, WM_PAINT, 0, 0);
  rebuildUnsetupMenu();
  rebuildAddedDictionaryMenu();
  return runMessageLoop();
}

void shutdownSave() {
  shellState.shutdownSaving = true;
  if (mainWordList != nullptr && autoSave != 0) {
    if (optionsRecord.programmingWindows != 0) {
      subtractFile(mainWordList, dataFilePath(kProgrammingWindowsFile));
    }
    if (shellState.dictionaryKept) {
      reportCannotWrite(currentDictionaryPath);
    } else {
      saveCurrentDictionary();  // says what fails, and what another program wrote meanwhile
    }
  }
  if (!writeDictionaryPathFile(dataFilePath("quillmat.dpt"), currentDictionaryPath)) {
    reportCannotWrite(dataFilePath("quillmat.dpt"));
  }
  releaseMainWordList();
  addedDictionaryList.setWordList(nullptr);
  shellState.shutdownSaving = false;
}

void beginUnattendedEnd() { shellState.unattended = true; }

void saveBeforeDesktopLoss() {
  beginUnattendedEnd();
  shutdownSave();
}

void removeKeyboardHook() {
  if (hookProcInstance == nullptr) return;
  takeNoKeys();
  UnhookWindowsHook(WH_KEYBOARD, hookProcInstance);
  FreeProcInstance(hookProcInstance);
  hookProcInstance = nullptr;
}

}  // namespace qm
