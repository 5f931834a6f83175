#include "shell/shell_state.h"

#include "shell/added_dictionary_menu.h"

namespace qm {

ShellState shellState;

platform::HINSTANCE& programInstance = shellState.programInstance;
platform::HINSTANCE& previousInstance = shellState.previousInstance;
int& showCommand = shellState.showCommand;
platform::HOOKPROC& hookProcInstance = shellState.hookProcInstance;
char (&currentDictionaryPath)[kPathBufferSize] = shellState.currentDictionaryPath;
char (&programDirectory)[kPathBufferSize] = shellState.programDirectory;
int16_t& programDirectoryLength = shellState.programDirectoryLength;
platform::HMENU& addedDictionaryMenu = shellState.addedDictionaryMenu;

void resetShellState() { shellState = {}; }

}  // namespace qm
