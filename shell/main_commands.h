// File: shell/main_commands.h
// What the main window does for each WM_COMMAND id: the menu commands of QMMAINMENU, the
// completion popup the keyboard hook asks for (100), a chosen completion (101 and up), the
// Un-Setup (200 to 224) and added-dictionary (251 to 275) submenus. Each command is a short
// flow over the other layers; they own the state it changes.
#pragma once

#include <cstdint>

namespace qm {

// Command ids of QMMAINMENU and of the requests posted to the main window.
namespace command_ids {
constexpr unsigned kOff = 11;
constexpr unsigned kAbout = 13;
constexpr unsigned kExit = 14;
constexpr unsigned kOptions = 15;
constexpr unsigned kSaveOptions = 16;
constexpr unsigned kSetupApplication = 17;
constexpr unsigned kLoad = 21;
constexpr unsigned kSave = 22;
constexpr unsigned kSaveAs = 23;
constexpr unsigned kSubtract = 34;
constexpr unsigned kAddPhrase = 35;
constexpr unsigned kEdit = 36;
constexpr unsigned kShowPopup = 100;
constexpr unsigned kFirstCompletion = 101;
constexpr unsigned kLastLetterChoice = 126;  // Control+Z: the last id a letter chooses
constexpr unsigned kFirstUnsetup = 200;
constexpr unsigned kLastUnsetup = 224;
constexpr unsigned kAdd = 250;
constexpr unsigned kFirstAddedRemoval = 251;
constexpr unsigned kLastAddedRemoval = 275;
}  // namespace command_ids

// Result of the file dialog for a name of a file that does not exist yet.
constexpr int16_t kNewFileResult = 0x7FFF;

// Runs the command `id`. Ids that name no command (12, 65535, ...) do nothing, and so does
// every command that needs the word list once shutdown has released it.
void runMainCommand(unsigned id);

}  // namespace qm
