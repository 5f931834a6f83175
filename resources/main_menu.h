// File: resources/main_menu.h
// The main window's menu QMMAINMENU as a table: one row per item, nested by depth under the
// popups of the menu bar. The ids are the WM_COMMAND values the main window handles
// (resources/command_ids.h). The item kFirstUnsetup is replaced at start-up by the
// "&Un-Setup Application" submenu.
#pragma once

#include <iterator>

#include "platform/resource_types.h"
#include "platform/styles.h"
#include "resources/command_ids.h"

namespace qm {

inline constexpr platform::MenuTemplateItem kMainMenuItems[] = {
    // depth  flags                    id   text
    {0, platform::MF_POPUP, 0, "&File"},
    {1, platform::MF_STRING, command_ids::kOff, "&Quillmate  Off"},
    {1, platform::MF_SEPARATOR, 0, nullptr},
    {1, platform::MF_STRING, command_ids::kLoad, "&Load..."},
    {1, platform::MF_STRING, command_ids::kSave, "&Save"},
    {1, platform::MF_STRING, command_ids::kSaveAs, "Save &As..."},
    {1, platform::MF_SEPARATOR, 0, nullptr},
    {1, platform::MF_STRING, command_ids::kAdd, "Add..."},
    {1, platform::MF_STRING, command_ids::kSubtract, "Subtract..."},
    {1, platform::MF_STRING, command_ids::kAddPhrase, "Add &Phrase..."},
    {1, platform::MF_STRING, command_ids::kEdit, "&Edit..."},
    {1, platform::MF_SEPARATOR, 0, nullptr},
    {1, platform::MF_STRING, command_ids::kExit, "E&xit"},
    {0, platform::MF_POPUP, 0, "&Option"},
    {1, platform::MF_STRING, command_ids::kOptions, "&Set...      \t"},
    {1, platform::MF_STRING, command_ids::kSaveOptions, "Sa&ve"},
    {1, platform::MF_STRING, command_ids::kSetupApplication, "Setup Application..."},
    {1, platform::MF_STRING, command_ids::kFirstUnsetup, "Un-Setup Application"},
    {1, platform::MF_SEPARATOR, 0, nullptr},
    {1, platform::MF_STRING, command_ids::kAbout, "&About..."},
};

inline constexpr platform::MenuTemplate kMainMenu = {
    "QMMAINMENU", kMainMenuItems, static_cast<int>(std::size(kMainMenuItems))};

}  // namespace qm
