#include "shell/added_dictionary_menu.h"

#include "assist/assist_state.h"
#include "assist/program_context.h"
#include "dictionary/added_dictionary_list.h"
#include "dictionary/dictionary_state.h"
#include "platform/platform.h"
#include "shell/shell_state.h"

namespace qm {

using namespace platform;


namespace {

// An item of a menu, read back so that it can be appended again in the same form.
struct SavedItem {
  UINT flags;
  UINT id;
  char text[kPathSize];
};
constexpr int kMaxSavedItems = 32;

// Finds the popup of `bar` that holds the command `id`; sets *position to the item's place.
HMENU popupHolding(HMENU bar, UINT id, int* position) {
  int popups = GetMenuItemCount(bar);
  for (int p = 0; p < popups; ++p) {
    HMENU popup = GetSubMenu(bar, p);
    if (popup == nullptr) continue;
    int items = GetMenuItemCount(popup);
    for (int i = 0; i < items; ++i) {
      if (GetMenuItemID(popup, i) == id) {
        *position = i;
        return popup;
      }
    }
  }
  return nullptr;
}

// Puts `submenu` into `popup` right after the item at `after`. The platform has no insert,
// so the items behind that place are taken off and appended again behind the submenu. When
// one of them is itself a popup (which taking off would destroy), the submenu goes last.
void insertSubmenuAfter(HMENU popup, int after, HMENU submenu, const char* text) {
  SavedItem saved[kMaxSavedItems];
  int count = GetMenuItemCount(popup);
  int tail = count - (after + 1);
  bool movable = tail >= 0 && tail <= kMaxSavedItems;
  for (int i = 0; movable && i < tail; ++i) {
    int position = after + 1 + i;
    if (GetSubMenu(popup, position) != nullptr) movable = false;
  }
  if (!movable) {
    AppendMenu(popup, MF_POPUP, reinterpret_cast<UINT_PTR>(submenu), text);
    return;
  }
  for (int i = 0; i < tail; ++i) {
    int position = after + 1 + i;
    saved[i].flags = GetMenuState(popup, position, MF_BYPOSITION) &
                     (MF_SEPARATOR | MF_GRAYED | MF_DISABLED | MF_CHECKED);
    saved[i].id = GetMenuItemID(popup, position);
    saved[i].text[0] = '\0';
    GetMenuString(popup, position, saved[i].text, sizeof saved[i].text, MF_BYPOSITION);
  }
  for (int position = count - 1; position > after; --position) {
    DeleteMenu(popup, position, MF_BYPOSITION);
  }
  AppendMenu(popup, MF_POPUP, reinterpret_cast<UINT_PTR>(submenu), text);
  for (int i = 0; i < tail; ++i) {
    bool separator = (saved[i].flags & MF_SEPARATOR) != 0;
    AppendMenu(popup, saved[i].flags, separator ? 0 : saved[i].id,
               separator ? nullptr : saved[i].text);
  }
}

}  // namespace

void rebuildAddedDictionaryMenu() {
  bool firstBuild = shellState.addedDictionaryMenu == nullptr;
  if (firstBuild) {
    shellState.addedDictionaryMenu = CreatePopupMenu();
    if (shellState.addedDictionaryMenu == nullptr) return;
  } else {
    for (int position = GetMenuItemCount(shellState.addedDictionaryMenu) - 1; position >= 0;
         --position) {
      DeleteMenu(shellState.addedDictionaryMenu, position, MF_BYPOSITION);
    }
  }

  for (int16_t i = 0; i < dictionaryState.addedDictionaryList.count; ++i) {
    char name[kPathSize];
    dictionaryState.addedDictionaryList.dictionaryNameAt(i, name);
    AppendMenu(shellState.addedDictionaryMenu, MF_STRING, command_ids::kFirstAddedRemoval + i,
               name);
  }

  if (firstBuild) {
    HMENU bar = GetMenu(assistState.context.mainWindowHandle);
    int position = 0;
    HMENU popup = bar != nullptr ? popupHolding(bar, command_ids::kAdd, &position) : nullptr;
    if (popup != nullptr) {
      insertSubmenuAfter(popup, position, shellState.addedDictionaryMenu, kAddedDictionaryMenuText);
    } else if (bar != nullptr) {
      AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(shellState.addedDictionaryMenu),
                 kAddedDictionaryMenuText);
    } else {
      DestroyMenu(shellState.addedDictionaryMenu);
      shellState.addedDictionaryMenu = nullptr;
      return;
    }
    DrawMenuBar(assistState.context.mainWindowHandle);
  }
}

}  // namespace qm
