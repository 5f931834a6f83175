// The application registry on the simulated desktop: matching real window titles (read with
// a limit of 23) and the Un-Setup Application submenu of the main window.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "assist/app_list.h"
#include "assist/app_registry.h"
#include "assist/assist_state.h"
#include "tests/assist/assist_desktop.h"

namespace qm::assist_test {
namespace {

using namespace platform;

class AssistRegistry : public AssistDesktop {
 protected:
  void setEntries(const std::vector<std::pair<std::string, int16_t>>& entries) {
    resetAppListState();
    for (const auto& [title, depth] : entries) {
      AppEntry entry{};
      std::memcpy(entry.title, title.data(), std::min<size_t>(title.size(), kAppTitleLimit));
      entry.depth = depth;
      addEntry(&assistState.appList, entry);
    }
  }
  // The Option popup of the stand-in main window's menu bar.
  HMENU optionMenu() const { return GetSubMenu(GetMenu(mainWindow), 0); }
  std::vector<std::string> submenuItems() const {
    std::vector<std::string> items;
    for (int i = 0; i < GetMenuItemCount(assistState.unsetupMenu); ++i) {
      char text[64];
      GetMenuString(assistState.unsetupMenu, i, text, sizeof text, MF_BYPOSITION);
      items.push_back(std::to_string(GetMenuItemID(assistState.unsetupMenu, i)) + " " + text);
    }
    return items;
  }
};

TEST_F(AssistRegistry, WindowTitlesAreReadWithALimitOf23) {
  const std::string title22(22, 'w');
  struct Case {
    std::string windowTitle;
    std::string entryTitle;
    int16_t expected;
  };
  const Case cases[] = {
      {title22 + "xyz", title22, 1},          // the first 22 characters
      {title22 + "x", title22 + "x", 0},      // 23 characters can never match
      {"Notepad - A.TXT", "Notepad", 1},
      {"", "", 1},                            // an empty entry matches a window without title
      {"Note", "Notepad", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.windowTitle + " / " + c.entryTitle);
    HWND window = sim.createWindow(c.windowTitle);
    setEntries({{c.entryTitle, 0}});
    EXPECT_EQ(matchesWindow(window, 0), c.expected);
    EXPECT_EQ(matchesWindow(window, 1), 0);
  }
  setEntries({{"", 0}});
  EXPECT_EQ(matchesWindow(nullptr, 0), 0) << "no window belongs to no application";
}

TEST_F(AssistRegistry, UnsetupSubmenuFollowsTheList) {
  setEntries({{"Notepad", 1}, {"Write", 1}, {"Cardfile", 2}});
  rebuildUnsetupMenu();
  ASSERT_NE(assistState.unsetupMenu, nullptr);
  HMENU option = optionMenu();
  ASSERT_EQ(GetMenuItemCount(option), 2);
  EXPECT_EQ(GetSubMenu(option, 1), assistState.unsetupMenu);
  char text[64];
  GetMenuString(option, 1, text, sizeof text, MF_BYPOSITION);
  EXPECT_STREQ(text, "&Un-Setup Application");
  EXPECT_EQ(submenuItems(), (std::vector<std::string>{"200 Notepad", "201 Write", "202 Cardfile"}));

  struct Step {
    const char* name;
    int16_t removeIndex;
    std::vector<std::string> expected;
  };
  const Step steps[] = {
      {"remove entry 0 of three", 0, {"200 Write", "201 Cardfile"}},
      {"an index beyond the list changes nothing", 5, {"200 Write", "201 Cardfile"}},
      {"remove the last", 1, {"200 Write"}},
      {"remove the only one", 0, {}},
  };
  const HMENU first = assistState.unsetupMenu;
  for (const Step& step : steps) {
    removeEntry(&assistState.appList, step.removeIndex);
    rebuildUnsetupMenu();
    EXPECT_EQ(assistState.unsetupMenu, first) << step.name;
    EXPECT_EQ(submenuItems(), step.expected) << step.name;
    EXPECT_EQ(GetMenuItemCount(option), 2) << step.name;
    EXPECT_EQ(GetSubMenu(option, 1), first) << step.name;
  }
}

TEST_F(AssistRegistry, AnEmptyListGivesAnEmptySubmenu) {
  resetAppListState();
  rebuildUnsetupMenu();
  ASSERT_NE(assistState.unsetupMenu, nullptr);
  EXPECT_EQ(GetMenuItemCount(assistState.unsetupMenu), 0);
  EXPECT_EQ(GetSubMenu(optionMenu(), 1), assistState.unsetupMenu);
}

TEST_F(AssistRegistry, ResetForgetsTheSubmenu) {
  rebuildUnsetupMenu();
  ASSERT_NE(assistState.unsetupMenu, nullptr);
  resetAssistState();
  EXPECT_EQ(assistState.unsetupMenu, nullptr);
  EXPECT_EQ(assistState.appList.appCount, 0);
}

}  // namespace
}  // namespace qm::assist_test
