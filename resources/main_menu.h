// File: resources/main_menu.h
// The main window's menu QMMAINMENU as a table: one row per item, nested by depth under the
// popups of the menu bar. The ids are the WM_COMMAND values the main window handles. The
// item 200 is replaced at start-up by the "&Un-Setup Application" submenu.
#pragma once

#include <iterator>

#include "platform/resource_types.h"
#include "platform/styles.h"

namespace qm {

inline constexpr platform::MenuTemplateItem kMainMenuItems[] = {
    // depth  flags                    id   text
    {0, platform::MF_POPUP, 0, "&File"},
    {1, platform::MF_STRING, 11, "&Quillmate  Off"},
    {1, platform::MF_SEPARATOR, 0, nullptr},
    {1, platform::MF_STRING, 21, "&Load..."},
    {1, platform::MF_STRING, 22, "&Save"},
    {1, platform::MF_STRING, 23, "Save &As..."},
    {1, platform::MF_SEPARATOR, 0, nullptr},
    {1, platform::MF_STRING, 250, "Add..."},
    {1, platform::MF_STRING, 34, "Subtract..."},
    {1, platform::MF_STRING, 35, "Add &Phrase..."},
    {1, platform::MF_STRING, 36, "&Edit..."},
    {1, platform::MF_SEPARATOR, 0, nullptr},
    {1, platform::MF_STRING, 14, "E&xit"},
    {0, platform::MF_POPUP, 0, "&Option"},
    {1, platform::MF_STRING, 15, "&Set...      \t"},
    {1, platform::MF_STRING, 16, "Sa&ve"},
    {1, platform::MF_STRING, 17, "Setup Application..."},
    {1, platform::MF_STRING, 200, "Un-Setup Application"},
    {1, platform::MF_SEPARATOR, 0, nullptr},
    {1, platform::MF_STRING, 13, "&About..."},
};

inline constexpr platform::MenuTemplate kMainMenu = {
    "QMMAINMENU", kMainMenuItems, static_cast<int>(std::size(kMainMenuItems))};

}  // namespace qm
