// File: shell/shell_state.h
// Every program-wide value of the shell in one record: what WinMain keeps of its arguments,
// the keyboard hook's procedure instance, the current dictionary's path, the program
// directory, the added-dictionary submenu, the status text buffer and what the current
// dictionary held when it was loaded or saved. The program names the one instance,
// shellState, where it reads a field. Program start is the record's default;
// resetShellState puts it back by assignment.
// The values that keyboard assistance reads too (mainWindowHandle, the screen size,
// hookChainValue) live in assist/program_context.h. Start-up sets them (shell/win_main.cpp).
#pragma once

#include <cstdint>

#include "dictionary/loaded_dictionary.h"
#include "platform/types.h"
#include "shell/data_file_path.h"
#include "shell/status_text.h"

namespace qm {

struct ShellState {
  platform::HINSTANCE programInstance = nullptr;    // hInstance of WinMain
  platform::HINSTANCE previousInstance = nullptr;   // nonzero when another instance runs
  int showCommand = 0;                              // nCmdShow, for ShowWindow
  platform::HOOKPROC hookProcInstance = nullptr;    // KBHOOK as installed; 0 when none is
  // The dictionary file that Load, Save and Save As work on and shutdown saves to: at most 80
  // characters and a NUL. Its 81 bytes are what quillmat.dpt holds.
  char currentDictionaryPath[kPathBufferSize] = {};
  char programDirectory[kPathBufferSize] = {};
  int16_t programDirectoryLength = 0;
  platform::HMENU addedDictionaryMenu = nullptr;   // belongs to the menu bar; not owned
  char statusText[kStatusTextSize] = {};
  bool unattended = false;       // ending without the user at the menu: no box waits
  bool closing = false;          // the program is ending: a box closed unanswered cancels
  bool shutdownSaving = false;   // inside shutdownSave: every message also goes to stderr
  bool shutdownSaved = false;    // shutdownSave has run: no command touches the list now
  bool dictionaryKept = false;   // the current dictionary could not be read whole nor set
                                 // aside: no save may replace it
  LoadedDictionary loadedDictionary = {};  // what the current dictionary held when the word
                                           // list came from it or went to it
  // What the shutdown save did, for the exit status and the line a signal's end prints.
  enum class DictionarySave : uint8_t { kNotYet, kSaved, kFailed, kAutoSaveOff };
  DictionarySave dictionarySave = DictionarySave::kNotYet;
  bool pathFileFailed = false;   // quillmat.dpt could not be written
  char endCause[16] = {};        // what asked the program to end from outside ("SIGTERM")
};

extern ShellState shellState;

void resetShellState();

}  // namespace qm
