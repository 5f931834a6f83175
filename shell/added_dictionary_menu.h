// File: shell/added_dictionary_menu.h
// The submenu "&Remove Added Dictionary" of the File menu: one item per added dictionary
// (id command_ids::kFirstAddedRemoval + i, the file's path), so that a user can take out again what Add... merged in.
// Built like the Un-Setup Application submenu: created on the first build and placed right
// after "Add...", then refilled after every add, removal and options change. The submenu
// belongs to the main window's menu bar; shellState.addedDictionaryMenu (0 until the first
// build) only remembers it.
#pragma once

#include "platform/types.h"
#include "resources/command_ids.h"

namespace qm {

constexpr const char* kAddedDictionaryMenuText = "&Remove Added Dictionary";

// Fills the submenu anew from dictionaryState.addedDictionaryList. On the first build it
// creates the submenu and puts it into the popup of mainWindowHandle's menu bar that holds
// "Add..." (kAdd), right after that item, and redraws the menu bar.
void rebuildAddedDictionaryMenu();

}  // namespace qm
