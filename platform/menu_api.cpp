// Menus as data: the menu pool, building and changing menus, loading them from the
// program's resources, and the tracked popup menu with its loop.
#include <cstring>

#include "platform/backend_services.h"
#include "platform/core_state.h"
#include "platform/menu_api.h"
#include "platform/system_api.h"
#include "platform/virtual_keys.h"
#include "platform/window_api.h"

namespace platform {
namespace core {

MenuRecord* findMenu(HMENU menu) {
  return state().menus.find(reinterpret_cast<uintptr_t>(menu));
}

static HMENU newMenu(bool popup) {
  uintptr_t id = 0;
  uint32_t serial = 0;
  MenuRecord* m = state().menus.allocate(&id, &serial);
  if (!m) return 0;
  m->popup = popup;
  m->handle = reinterpret_cast<HMENU>(id);
  return m->handle;
}

static MenuItem makeItem(UINT flags, UINT_PTR id, const char* text) {
  MenuItem item;
  item.flags = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_SEPARATOR | MF_DEFAULT);
  item.id = 0;
  item.submenu = 0;
  if (flags & MF_POPUP) {
    item.submenu = reinterpret_cast<HMENU>(id);
  } else if (!(flags & MF_SEPARATOR)) {
    item.id = static_cast<UINT>(id);
  }
  if (!(flags & MF_SEPARATOR) && text) item.text = text;
  return item;
}

// Finds the item by position or by command (depth first, submenus included).
static bool locate(HMENU menu, UINT position, UINT flags, MenuRecord** owner, int* index) {
  MenuRecord* m = findMenu(menu);
  if (!m) return false;
  if (flags & MF_BYPOSITION) {
    if (position >= m->items.size()) return false;
    *owner = m;
    *index = static_cast<int>(position);
    return true;
  }
  for (size_t i = 0; i < m->items.size(); ++i) {
    const MenuItem& item = m->items[i];
    if (!(item.flags & (MF_POPUP | MF_SEPARATOR)) && item.id == position) {
      *owner = m;
      *index = static_cast<int>(i);
      return true;
    }
    if ((item.flags & MF_POPUP) && locate(item.submenu, position, flags, owner, index)) return true;
  }
  return false;
}

static HWND windowWithMenu(HMENU menu) {
  for (auto& w : state().windows) {
    if (w.used && w.menu == menu) return w.handle;
  }
  return 0;
}

}  // namespace core

using namespace core;

HMENU CreateMenu() { return newMenu(false); }
HMENU CreatePopupMenu() { return newMenu(true); }

BOOL DestroyMenu(HMENU menu) {
  MenuRecord* m = findMenu(menu);
  if (!m) return FALSE;
  std::vector<MenuItem> items;
  items.swap(m->items);
  *m = MenuRecord{};
  for (const MenuItem& item : items) {
    if (item.flags & MF_POPUP) DestroyMenu(item.submenu);
  }
  if (HWND w = windowWithMenu(menu)) findWindow(w)->menu = 0;
  return TRUE;
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR id, const char* text) {
  MenuRecord* m = findMenu(menu);
  if (!m || m->items.size() >= size_t(kMaxMenuItems)) return FALSE;
  m->items.push_back(makeItem(flags, id, text));
  return TRUE;
}

BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR id, const char* text) {
  MenuRecord* owner = nullptr;
  int index = 0;
  if (!locate(menu, position, flags, &owner, &index)) return FALSE;
  owner->items[static_cast<size_t>(index)] = makeItem(flags, id, text);
  return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
  MenuRecord* owner = nullptr;
  int index = 0;
  if (!locate(menu, position, flags, &owner, &index)) return FALSE;
  MenuItem item = owner->items[static_cast<size_t>(index)];
  owner->items.erase(owner->items.begin() + index);
  if (item.flags & MF_POPUP) DestroyMenu(item.submenu);
  return TRUE;
}

int GetMenuItemCount(HMENU menu) {
  MenuRecord* m = findMenu(menu);
  return m ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
  MenuRecord* m = findMenu(menu);
  if (!m || position < 0 || size_t(position) >= m->items.size()) return 0xFFFFFFFFu;
  const MenuItem& item = m->items[size_t(position)];
  return (item.flags & MF_POPUP) ? 0xFFFFFFFFu : item.id;
}

HMENU GetSubMenu(HMENU menu, int position) {
  MenuRecord* m = findMenu(menu);
  if (!m || position < 0 || size_t(position) >= m->items.size()) return 0;
  return m->items[size_t(position)].submenu;
}

int GetMenuString(HMENU menu, UINT position, char* buffer, int size, UINT flags) {
  MenuRecord* owner = nullptr;
  int index = 0;
  if (!buffer || size < 1) return 0;
  buffer[0] = 0;
  if (!locate(menu, position, flags, &owner, &index)) return 0;
  const std::string& text = owner->items[size_t(index)].text;
  int n = static_cast<int>(text.size());
  if (n > size - 1) n = size - 1;
  std::memcpy(buffer, text.data(), size_t(n));
  buffer[n] = 0;
  return n;
}

UINT GetMenuState(HMENU menu, UINT position, UINT flags) {
  MenuRecord* owner = nullptr;
  int index = 0;
  if (!locate(menu, position, flags, &owner, &index)) return 0xFFFFFFFFu;
  return owner->items[size_t(index)].flags;
}

HMENU GetMenu(HWND window) {
  WindowRecord* r = findWindow(window);
  return r ? r->menu : 0;
}

BOOL DrawMenuBar(HWND window) {
  if (!findWindow(window)) return FALSE;
  notifyChanged(window);
  return TRUE;
}

HMENU LoadMenu(HINSTANCE, const char* name) {
  const MenuTemplate* t = findMenuTemplate(name);
  if (!t) return 0;
  constexpr int kMaxDepth = 8;
  HMENU levels[kMaxDepth + 1] = {};
  levels[0] = CreateMenu();
  if (!levels[0]) return 0;
  for (int i = 0; i < t->count; ++i) {
    const MenuTemplateItem& row = t->items[i];
    int depth = row.depth;
    if (depth >= kMaxDepth || !levels[depth]) {
      DestroyMenu(levels[0]);
      return 0;
    }
    if (row.flags & MF_POPUP) {
      HMENU sub = CreatePopupMenu();
      if (!sub || !AppendMenu(levels[depth], row.flags, reinterpret_cast<UINT_PTR>(sub), row.text)) {
        DestroyMenu(sub);
        DestroyMenu(levels[0]);
        return 0;
      }
      levels[depth + 1] = sub;
    } else if (!AppendMenu(levels[depth], row.flags, row.id, row.text)) {
      DestroyMenu(levels[0]);
      return 0;
    }
    for (int d = depth + 2; d <= kMaxDepth; ++d) levels[d] = 0;
    if (!(row.flags & MF_POPUP)) levels[depth + 1] = 0;
  }
  return levels[0];
}

RECT popupArea(int x, int y, UINT flags) {
  // A menu meant for an upper-right corner at x ends there: its monitor is left of x, not
  // the one that may begin at x.
  return linkedBackend().presentation.monitorAt(POINT{flags == 1 ? x - 1 : x, y});
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
  CoreState& s = state();
  if (!findMenu(menu) || s.popup.open) return FALSE;
  s.popup = PopupState{true, menu, owner, -1, false};
  linkedBackend().presentation.popupOpened(menu, x, y, flags, owner);
  while (s.popup.chosen < 0 && !s.popup.dismissed && !s.quitPending && findMenu(menu)) {
    MSG m;
    if (nextMessage(&m)) {
      if (isKeyMessage(m.message) && findWindow(m.hwnd)) {
        // The menu has the keyboard while it is open: Escape closes it, other keys are lost.
        if (m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE) s.popup.dismissed = true;
        continue;
      }
      DispatchMessage(&m);
      continue;
    }
    linkedBackend().events.wait();
  }
  int chosen = s.popup.chosen;
  s.popup = PopupState{};
  linkedBackend().presentation.popupClosed();
  MenuRecord* m = findMenu(menu);
  if (chosen < 0 || !m || size_t(chosen) >= m->items.size()) return FALSE;
  PostMessage(owner, WM_COMMAND, m->items[size_t(chosen)].id, 0);
  return TRUE;
}

bool choosePopupItem(int position) {
  PopupState& p = state().popup;
  if (!p.open) return false;
  MenuRecord* m = findMenu(p.menu);
  if (!m || position < 0 || size_t(position) >= m->items.size()) return false;
  const MenuItem& item = m->items[size_t(position)];
  if (item.flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED | MF_POPUP)) return false;
  p.chosen = position;
  return true;
}

bool dismissPopup() {
  PopupState& p = state().popup;
  if (!p.open) return false;
  p.dismissed = true;
  return true;
}

HMENU openPopupMenu() { return state().popup.open ? state().popup.menu : 0; }

bool menuItemView(HMENU menu, int position, MenuItemView* view) {
  MenuRecord* m = findMenu(menu);
  if (!m || !view || position < 0 || size_t(position) >= m->items.size()) return false;
  const MenuItem& item = m->items[size_t(position)];
  *view = MenuItemView{item.flags, item.id, item.submenu, item.text.c_str()};
  return true;
}

static bool hasEnabledCommand(HMENU menu, UINT id) {
  MenuRecord* m = findMenu(menu);
  if (!m) return false;
  for (const MenuItem& item : m->items) {
    if (item.flags & (MF_GRAYED | MF_DISABLED)) continue;
    if (item.flags & MF_POPUP) {
      if (hasEnabledCommand(item.submenu, id)) return true;
    } else if (!(item.flags & MF_SEPARATOR) && item.id == id) {
      return true;
    }
  }
  return false;
}

bool clickMenuCommand(HWND window, UINT id) {
  WindowRecord* r = findWindow(window);
  if (!r || !r->enabled || !hasEnabledCommand(r->menu, id)) return false;
  return PostMessage(window, WM_COMMAND, id, 0) != FALSE;
}

}  // namespace platform
