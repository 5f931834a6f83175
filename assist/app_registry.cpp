// Matching focused windows against the application list, and the Un-Setup submenu.
#include "assist/app_registry.h"

#include "assist/app_list.h"
#include "assist/desktop_calls.h"
#include "assist/program_context.h"
#include "platform/window_api.h"

namespace qm {

int16_t matchesWindow(platform::HWND top, int16_t depth) {
  if (top == nullptr) return 0;
  char title[kAppTitleLimit] = {0};
  char className[kAppTitleLimit] = {0};
  platform::GetWindowText(top, title, kAppTitleLimit);
  platform::GetClassName(top, className, kAppTitleLimit);
  return matchesApplication(&appList, title, className, depth);
}

void rebuildUnsetupMenu() {
  bool firstBuild = false;
  if (unsetupMenu != nullptr) {
    clearMenu(unsetupMenu);
  } else {
    unsetupMenu = createMenu();
    if (unsetupMenu == nullptr) return;
    firstBuild = true;
  }
  for (int16_t i = 0; i < appList.appCount; ++i)
    appendMenuItem(unsetupMenu, command_ids::kFirstUnsetup + i, appList.entries[i].title);
  if (firstBuild) {
    replaceMenuBarItem(mainWindowHandle, command_ids::kFirstUnsetup, unsetupMenu,
                       kUnsetupMenuText);
  }
}

}  // namespace qm
