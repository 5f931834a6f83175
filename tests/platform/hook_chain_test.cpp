// The keyboard hook chain: key events go to the newest hook first, DefHookProc passes them
// on, a nonzero result keeps them from the application; the key data carry the scan code,
// the previous state and the release bit.
#include "tests/platform/platform_fixture.h"

namespace platform::test {
namespace {

struct Event {
  WPARAM key;
  LPARAM data;
};

std::vector<std::string> calls;
std::vector<Event> events;
HHOOK firstChain = nullptr;
HHOOK secondChain = nullptr;
UINT discardKey = 0;

LRESULT firstHook(int code, WPARAM key, LPARAM data) {
  calls.push_back("first");
  events.push_back({key, data});
  DefHookProc(code, key, data, &firstChain);
  return 0;
}

LRESULT secondHook(int code, WPARAM key, LPARAM data) {
  calls.push_back("second");
  if (key == discardKey) return 1;
  DefHookProc(code, key, data, &secondChain);
  return 0;
}

class PlatformHook : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    calls.clear();
    events.clear();
    discardKey = 0;
  }
};

TEST_F(PlatformHook, TheNewestHookRunsFirstAndCanDiscard) {
  firstChain = SetWindowsHook(WH_KEYBOARD, firstHook);
  secondChain = SetWindowsHook(WH_KEYBOARD, secondHook);
  ASSERT_NE(firstChain, nullptr);
  ASSERT_NE(secondChain, nullptr);
  HWND app = sim.createWindow("Editor");
  sim.focus(app);
  discardKey = 'B';
  sim.type("abc");
  MSG m;
  sim.deliverQueuedInput();
  PeekMessage(&m, 0, 0, 0, PM_NOREMOVE);
  EXPECT_EQ(sim.text(app), "ac") << "b's key events were discarded";
  // Every key event reached the second hook; the first one saw all but b's two.
  EXPECT_EQ(calls.size(), 6u + 4u);
  EXPECT_EQ(calls[0], "second");
  EXPECT_EQ(calls[1], "first");
  EXPECT_TRUE(UnhookWindowsHook(WH_KEYBOARD, secondHook));
  EXPECT_FALSE(UnhookWindowsHook(WH_KEYBOARD, secondHook));
  calls.clear();
  sim.type("b");
  sim.deliverQueuedInput();
  EXPECT_EQ(sim.text(app), "acb");
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "first"}));
}

TEST_F(PlatformHook, KeyDataCarryScanCodeRepeatAndRelease) {
  firstChain = SetWindowsHook(WH_KEYBOARD, firstHook);
  sim.keyDown('A');
  sim.keyDown('A');   // held: an auto-repeat
  sim.keyUp('A');
  sim.deliverQueuedInput();
  ASSERT_EQ(events.size(), 3u);
  const uint32_t expected[] = {0x001E0001u, 0x401E0001u, 0xC01E0001u};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(events[i].key, WPARAM('A'));
    EXPECT_EQ(static_cast<uint32_t>(events[i].data), expected[i]) << i;
  }
}

TEST_F(PlatformHook, FailuresAndTheEndOfTheChain) {
  EXPECT_EQ(SetWindowsHook(3, firstHook), nullptr) << "only WH_KEYBOARD";
  faultSwitches().setWindowsHook = true;
  EXPECT_EQ(SetWindowsHook(WH_KEYBOARD, firstHook), nullptr);
  firstChain = SetWindowsHook(WH_KEYBOARD, firstHook);
  EXPECT_EQ(DefHookProc(0, 'A', 0, &firstChain), 0) << "nothing after the last hook";
  EXPECT_FALSE(deliverKeyEvent('A', 0));
}

}  // namespace
}  // namespace platform::test
