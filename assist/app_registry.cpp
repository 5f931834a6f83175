// Matching focused windows against the application list, and the Un-Setup submenu.
#include "assist/app_registry.h"

#include "assist/app_list.h"
#include "assist/assist_state.h"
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
  return matchesApplication(&assistState.appList, title, className, depth);
}

void rebuildUnsetupMenu() {
  bool firstBuild = false;
  if (assistState.unsetupMenu != nullptr) {
    clearMenu(assistState.unsetupMenu);
  } else {
    assistState.unsetupMenu = createMenu();
    if (assistState.unsetupMenu == nullptr) return;
    firstBuild = true;
  }
  for (int16_t i = 0; i < assistState.appList.appCount; ++i)
    appendMenuItem(assistState.unsetupMenu, command_ids::kFirstUnsetup + i,
                   assistState.appList.entries[i].title);
  if (firstBuild) {
    replaceMenuBarItem(assistState.context.mainWindowHandle, command_ids::kFirstUnsetup,
                       assistState.unsetupMenu, kUnsetupMenuText);
  }
}

}  // namespace qm
