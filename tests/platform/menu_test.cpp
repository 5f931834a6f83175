// Menus as data: building, changing and deleting items, submenus, loading QMMAINMENU, and
// a click in the menu bar.
#include "tests/platform/platform_fixture.h"

namespace platform::test {
namespace {

using PlatformMenu = PlatformTest;

std::string text(HMENU menu, int position) {
  char buffer[64];
  GetMenuString(menu, static_cast<UINT>(position), buffer, sizeof buffer, MF_BYPOSITION);
  return buffer;
}

TEST_F(PlatformMenu, TheMainMenuLoadsWithItsPopups) {
  HMENU menu = LoadMenu(0, "QMMAINMENU");
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(GetMenuItemCount(menu), 2);
  EXPECT_EQ(text(menu, 0), "&File");
  EXPECT_EQ(text(menu, 1), "&Option");
  struct Item {
    UINT id;   // 0 for a separator
    const char* text;
  };
  const std::vector<Item> file = {{11, "&Quillmate  Off"}, {0, ""}, {21, "&Load..."}, {22, "&Save"},
                                  {23, "Save &As..."}, {0, ""}, {250, "Add..."}, {34, "Subtract..."},
                                  {35, "Add &Phrase..."}, {36, "&Edit..."}, {0, ""}, {14, "E&xit"}};
  const std::vector<Item> option = {{15, "&Set...      \t"}, {16, "Sa&ve"}, {17, "Setup Application..."},
                                    {200, "Un-Setup Application"}, {0, ""}, {13, "&About..."}};
  const std::vector<Item>* popups[] = {&file, &option};
  for (int p = 0; p < 2; ++p) {
    HMENU sub = GetSubMenu(menu, p);
    ASSERT_EQ(GetMenuItemCount(sub), static_cast<int>(popups[p]->size()));
    for (size_t i = 0; i < popups[p]->size(); ++i) {
      const Item& want = (*popups[p])[i];
      SCOPED_TRACE(want.text);
      if (want.id == 0) {
        EXPECT_EQ(GetMenuState(sub, UINT(i), MF_BYPOSITION), MF_SEPARATOR);
      } else {
        EXPECT_EQ(GetMenuItemID(sub, int(i)), want.id);
        EXPECT_EQ(text(sub, int(i)), want.text);
      }
    }
  }
  EXPECT_EQ(LoadMenu(0, "NOMENU"), nullptr);
}

TEST_F(PlatformMenu, AnItemBecomesASubmenuThatIsRebuilt) {
  HMENU menu = LoadMenu(0, "QMMAINMENU");
  HMENU unsetup = CreatePopupMenu();
  for (UINT id : {200u, 201u, 202u}) AppendMenu(unsetup, MF_STRING, id, "entry");
  // By command: item 200 is found inside the Option popup.
  ASSERT_TRUE(ModifyMenu(menu, 200, MF_BYCOMMAND | MF_POPUP, reinterpret_cast<UINT_PTR>(unsetup),
                         "&Un-Setup Application"));
  HMENU option = GetSubMenu(menu, 1);
  EXPECT_EQ(GetSubMenu(option, 3), unsetup);
  EXPECT_EQ(text(option, 3), "&Un-Setup Application");
  // Rebuild: delete by position from the last to the first, then append anew.
  for (int i = GetMenuItemCount(unsetup) - 1; i >= 0; --i) DeleteMenu(unsetup, UINT(i), MF_BYPOSITION);
  EXPECT_EQ(GetMenuItemCount(unsetup), 0);
  AppendMenu(unsetup, MF_STRING, 200, "Notepad");
  EXPECT_EQ(GetMenuItemID(unsetup, 0), 200u);
  EXPECT_FALSE(DeleteMenu(unsetup, 5, MF_BYPOSITION));
  // Destroying the bar destroys its popups.
  DestroyMenu(menu);
  EXPECT_FALSE(isMenu(unsetup));
}

TEST_F(PlatformMenu, AClickInTheMenuBarPostsTheCommand) {
  HMENU menu = LoadMenu(0, "QMMAINMENU");
  HWND main = createTestWindow("Main", menu);
  EXPECT_EQ(GetMenu(main), menu);
  EXPECT_EQ(mainWindow(), main);
  sim.menuCommand(16);
  sim.menuCommand(99);   // no such item: noted, nothing posted
  grayMenuItem(menu, 13);
  sim.menuCommand(13);   // grayed
  sim.menuCommand(14);
  sim.closeMainWindow();
  runLoop();
  std::vector<UINT> commands;
  for (const Seen& s : seenOf(WM_COMMAND)) commands.push_back(commandId(s.wParam));
  EXPECT_EQ(commands, (std::vector<UINT>{16, 14}));
  EXPECT_EQ(sim.notes().size(), 2u);
  EXPECT_FALSE(isMenu(menu)) << "the menu bar went with its window";
}

TEST_F(PlatformMenu, OnlyALiveMenuOfOursIsAMenu) {
  HMENU first = CreatePopupMenu();
  ASSERT_TRUE(DestroyMenu(first));
  HMENU second = CreatePopupMenu();   // takes the freed slot
  EXPECT_TRUE(isMenu(second));
  const uintptr_t ours = reinterpret_cast<uintptr_t>(second);
  // None, another serial in its slot, a slot past the table, the handle without its tag.
  const uintptr_t never[] = {0, ours ^ (uintptr_t{1} << 9), (ours & ~uintptr_t{0xFF}) | 0xFF,
                             ours & 0xFFFF};
  EXPECT_FALSE(isMenu(first)) << "a freed menu's handle names nothing, its slot reused or not";
  for (uintptr_t id : never) {
    EXPECT_FALSE(isMenu(reinterpret_cast<HMENU>(id))) << std::hex << id;
    EXPECT_FALSE(AppendMenu(reinterpret_cast<HMENU>(id), MF_STRING, 1, "x")) << std::hex << id;
  }
}

}  // namespace
}  // namespace platform::test
