// File: assist/app_registry.h
// The application registry on the desktop: whether a focused window belongs to a set-up
// application of assistState.appList (assist/app_list.h), and the Un-Setup Application
// submenu of the main window that lists the entries. The submenu, once built, belongs to the
// main window's menu bar; assistState.unsetupMenu only remembers it.
#pragma once

#include <cstdint>

#include "platform/types.h"
#include "resources/command_ids.h"

namespace qm {

constexpr const char* kUnsetupMenuText = "&Un-Setup Application";

// Returns 1 when the title of `top` (read with a limit of 23, so its first 22 characters at
// most) begins with some entry's title, or its class name (read the same way) equals it, and
// that entry's depth equals `depth`; else 0. No window (0) belongs to no application.
int16_t matchesWindow(platform::HWND top, int16_t depth);

// Fills the Un-Setup Application submenu anew with one item per entry (id
// command_ids::kFirstUnsetup + i, the entry's title). On its first build it creates the
// submenu and puts it in place of the item kFirstUnsetup of mainWindowHandle's menu bar.
void rebuildUnsetupMenu();

// Forgets the submenu, as at program start (the menu bar that held it is gone).

}  // namespace qm
