// File: platform/menu_api.h
// Menus as data: menu bars and popup menus built item by item or loaded from the program's
// resources, and the tracked popup menu. The core owns every menu until DestroyMenu (or the
// destruction of the window whose menu bar it is); a backend only shows them (see
// menuItemView in backend_services.h). Start with platform/platform.h.
#pragma once

#include "platform/styles.h"
#include "platform/types.h"

namespace platform {

HMENU CreateMenu();        // an empty menu bar
HMENU CreatePopupMenu();   // an empty popup menu
// Destroys the menu and, recursively, the popups it holds.
BOOL DestroyMenu(HMENU menu);

// Appends an item: MF_STRING with `id` and `text`, MF_SEPARATOR, or MF_POPUP with the
// submenu's handle in `id` (reinterpret_cast<UINT_PTR>(submenu)); MF_GRAYED, MF_DISABLED and
// MF_CHECKED may be added. Returns FALSE when the menu is full or unknown.
BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR id, const char* text);
// Replaces the item at `position` (MF_BYPOSITION) or with command id `position`
// (MF_BYCOMMAND, searched in submenus too) by a new one built as in AppendMenu. A popup that
// the old item held is not destroyed.
BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR id, const char* text);
// Removes the item (MF_BYPOSITION or MF_BYCOMMAND); a popup it held is destroyed.
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
int GetMenuItemCount(HMENU menu);   // -1 for an unknown menu
UINT GetMenuItemID(HMENU menu, int position);   // 0xFFFFFFFF for a popup or no item
HMENU GetSubMenu(HMENU menu, int position);
// Copies the item's text (at most size - 1 characters and a NUL); returns its length.
int GetMenuString(HMENU menu, UINT position, char* buffer, int size, UINT flags);
// Returns the item's flags, or 0xFFFFFFFF when there is no such item.
UINT GetMenuState(HMENU menu, UINT position, UINT flags);

HMENU GetMenu(HWND window);
BOOL DrawMenuBar(HWND window);   // tells the backend that the menu bar changed

// Builds the menu `name` of the program's resources (system_api.h: runTask); 0 when the
// resources hold no such menu.
HMENU LoadMenu(HINSTANCE instance, const char* name);

// Shows `menu` with its top-left corner at (x, y) in screen coordinates, moved as needed to
// lie wholly on the screen, and runs the menu loop until the menu closes. The loop reads the
// program's queue: a posted WM_KEYDOWN of VK_ESCAPE to any window of ours closes the menu,
// other key messages to our windows are dropped, everything else is dispatched as usual.
// A chosen item's id is posted to `owner` as WM_COMMAND after the loop. `flags` are kept for
// the backend and change nothing in the placement. Returns TRUE when an item was chosen.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner,
                    const RECT* rect);

}  // namespace platform
