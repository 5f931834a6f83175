// The tracked popup menu: its loop, how it closes (a click on an item, a posted Escape, a
// click elsewhere), the choice posted to the owner, and what the desktop records.
#include "tests/platform/platform_fixture.h"

namespace platform::test {
namespace {

class PlatformPopup : public PlatformTest {
 protected:
  HMENU popup() {
    HMENU menu = CreatePopupMenu();
    AppendMenu(menu, MF_STRING, 65535, "Control + Letter");
    AppendMenu(menu, MF_STRING, 101, "A apple");
    AppendMenu(menu, MF_STRING, 102, "B apricot");
    return menu;
  }
};

TEST_F(PlatformPopup, AClickChoosesAndTheChoiceArrivesAfterTheLoop) {
  HWND owner = createTestWindow();
  HMENU menu = popup();
  sim.clickPopupItem(2);
  EXPECT_TRUE(TrackPopupMenu(menu, 1, 640, 10, 0, owner, nullptr));
  EXPECT_TRUE(seenOf(WM_COMMAND).empty()) << "posted, not sent";
  MSG m;
  ASSERT_TRUE(PeekMessage(&m, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_COMMAND);
  EXPECT_EQ(m.wParam, 102u);
  ASSERT_EQ(sim.popups().size(), 1u);
  const sim::PopupRecord& r = sim.popups()[0];
  EXPECT_FALSE(r.open);
  EXPECT_EQ(r.chosenPosition, 2);
  EXPECT_EQ(r.flags, 1u);
  EXPECT_EQ(r.x, 640);
  EXPECT_EQ(r.y, 10);
  EXPECT_EQ(r.items.size(), 3u);
  EXPECT_EQ(r.items[1].text, "A apple");
  EXPECT_EQ(r.items[1].id, 101u);
  EXPECT_LT(r.placedX, 640) << "moved to lie wholly on the screen";
  EXPECT_EQ(r.placedX, 640 - (16 * 8 + 2 * 8)) << "as wide as \"Control + Letter\" and margins";
}

TEST_F(PlatformPopup, APostedEscapeClosesItAndOtherMessagesAreHandled) {
  HWND owner = createTestWindow();
  HMENU menu = popup();
  bool openDuring = false;
  sim.call([&] {
    openDuring = openPopupMenu() == menu;
    PostMessage(owner, WM_USER, 1, 0);          // dispatched by the menu loop
    PostMessage(owner, WM_KEYDOWN, VK_ESCAPE, 1);
    PostMessage(owner, WM_COMMAND, 103, 0);     // stays for the program's own loop
  });
  EXPECT_FALSE(TrackPopupMenu(menu, 2, 0, 10, 0, owner, nullptr));
  EXPECT_TRUE(openDuring);
  EXPECT_EQ(seenOf(WM_USER).size(), 1u);
  EXPECT_TRUE(seenOf(WM_KEYDOWN).empty()) << "the menu took the Escape";
  MSG m;
  ASSERT_TRUE(PeekMessage(&m, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.wParam, 103u);
  EXPECT_EQ(sim.popups()[0].chosenPosition, -1);
}

TEST_F(PlatformPopup, ClicksElsewhereOrOnNothingClose) {
  HWND owner = createTestWindow();
  struct Case {
    const char* name;
    std::function<void()> input;
    size_t notes;
  };
  const Case cases[] = {
      {"a click outside", [this] { sim.dismissPopup(); }, 0},
      {"no input left", [] {}, 0},
      {"a click beyond the items, then outside", [this] {
         sim.clickPopupItem(7);
         sim.dismissPopup();
       }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim.clearRecords();
    HMENU menu = popup();
    c.input();
    EXPECT_FALSE(TrackPopupMenu(menu, 2, 0, 10, 0, owner, nullptr));
    EXPECT_EQ(sim.notes().size(), c.notes);
    EXPECT_EQ(sim.openPopup(), nullptr);
    DestroyMenu(menu);
  }
  EXPECT_FALSE(dismissPopup()) << "nothing is open";
}

}  // namespace
}  // namespace platform::test
