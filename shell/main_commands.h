// File: shell/main_commands.h
// What the main window does for each WM_COMMAND id (resources/command_ids.h): the menu
// commands of QMMAINMENU, the completion popup the keyboard hook asks for, a chosen
// completion, the Un-Setup and added-dictionary submenus. Each command is a short
// flow over the other layers; they own the state it changes.
#pragma once

#include <cstdint>

#include "resources/command_ids.h"

namespace qm {

// Result of the file dialog for a name of a file that does not exist yet.
constexpr int16_t kNewFileResult = 0x7FFF;

// Runs the command `id`. Ids that name no command (12, 65535, ...) do nothing, and so does
// every command that needs the word list once shutdown has released it.
void runMainCommand(unsigned id);

// Whether `id` names a command that runMainCommand runs (in some state of the program).
bool hasMainCommand(unsigned id);

}  // namespace qm
