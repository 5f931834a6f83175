// The simulated US keyboard: VkKeyScan, OemKeyScan and ToAscii against a table of the
// layout, Shift and Caps Lock, control characters, and the global keyboard state.
#include <cstring>

#include "tests/platform/platform_fixture.h"

namespace platform::test {
namespace {

using PlatformKeyboard = PlatformTest;

TEST_F(PlatformKeyboard, KeysOfCharacters) {
  struct Case {
    char c;
    UINT vk;
    int shiftState;   // 1 Shift, 2 Control
    BYTE scan;
  };
  const Case cases[] = {
      {'a', 'A', 0, 0x1E},           {'A', 'A', 1, 0x1E},        {'z', 'Z', 0, 0x2C},
      {'2', '2', 0, 0x03},           {'@', '2', 1, 0x03},        {'_', VK_OEM_MINUS, 1, 0x0C},
      {'-', VK_OEM_MINUS, 0, 0x0C},  {' ', VK_SPACE, 0, 0x39},   {'\r', VK_RETURN, 0, 0x1C},
      {'\b', VK_BACK, 0, 0x0E},      {'\t', VK_TAB, 0, 0x0F},    {'\x1b', VK_ESCAPE, 0, 0x01},
      {'~', VK_OEM_3, 1, 0x29},      {'"', VK_OEM_7, 1, 0x28},   {'?', VK_OEM_2, 1, 0x35},
      {'\x02', 'B', 2, 0x30},        {'\n', VK_RETURN, 2, 0x1C},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.c));
    int16_t key = VkKeyScan(c.c);
    EXPECT_EQ(key & 0xFF, int(c.vk));
    EXPECT_EQ((key >> 8) & 0xFF, c.shiftState);
    DWORD scan = OemKeyScan(static_cast<BYTE>(c.c));
    EXPECT_EQ(LOWORD(scan), c.scan);
    EXPECT_EQ(HIWORD(scan), c.shiftState);
  }
  for (char c : {'\xE9', '\x80', '\0'}) {
    EXPECT_EQ(VkKeyScan(c), -1);
    EXPECT_EQ(OemKeyScan(static_cast<BYTE>(c)), 0xFFFFFFFFu);
  }
}

TEST_F(PlatformKeyboard, TranslationWithShiftCapsLockAndControl) {
  struct Case {
    UINT vk;
    bool shift, caps, control, alt;
    int count;
    char c;
  };
  const Case cases[] = {
      {'A', false, false, false, false, 1, 'a'},  {'A', true, false, false, false, 1, 'A'},
      {'A', false, true, false, false, 1, 'A'},   {'A', true, true, false, false, 1, 'a'},
      {'7', false, true, false, false, 1, '7'},   {'7', true, true, false, false, 1, '&'},
      {VK_OEM_MINUS, true, false, false, false, 1, '_'},
      {'A', false, false, true, false, 1, '\x01'}, {'Z', true, false, true, false, 1, '\x1a'},
      {'A', false, false, false, true, 1, 'a'},   {'A', false, false, true, true, 0, 0},
      {VK_RETURN, false, false, false, false, 1, '\r'}, {VK_RETURN, false, false, true, false, 1, '\n'},
      {VK_BACK, false, false, false, false, 1, '\b'},   {VK_ESCAPE, false, false, false, false, 1, '\x1b'},
      {VK_TAB, false, false, false, false, 1, '\t'},    {VK_SPACE, true, false, false, false, 1, ' '},
      {VK_LEFT, false, false, false, false, 0, 0},      {VK_F7, false, false, false, false, 0, 0},
      {VK_DELETE, false, false, false, false, 0, 0},    {VK_SHIFT, true, false, false, false, 0, 0},
      {'2', false, false, true, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "vk " << c.vk << " shift " << c.shift << " caps " << c.caps
                                    << " control " << c.control << " alt " << c.alt);
    BYTE state[256] = {};
    if (c.shift) state[VK_SHIFT] = kKeyDown;
    if (c.caps) state[VK_CAPITAL] = kKeyToggled;
    if (c.control) state[VK_CONTROL] = kKeyDown;
    if (c.alt) state[VK_MENU] = kKeyDown;
    WORD chars = 0xFFFF;
    EXPECT_EQ(ToAscii(c.vk, 0, state, &chars, 0), c.count);
    if (c.count == 1) {
      EXPECT_EQ(chars, WORD(static_cast<unsigned char>(c.c)));
    }
  }
}

TEST_F(PlatformKeyboard, TheGlobalStateFollowsTheKeys) {
  sim.keyDown(VK_SHIFT);
  sim.key(VK_CAPITAL);
  sim.deliverQueuedInput();
  EXPECT_LT(GetKeyState(VK_SHIFT), 0);
  EXPECT_NE(GetKeyState(VK_SHIFT) & 0x80, 0) << "bit 0x80 is set while down";
  EXPECT_EQ(GetKeyState(VK_CAPITAL) & 0x81, 0x01) << "up, toggled on";
  BYTE state[256];
  GetKeyboardState(state);
  EXPECT_EQ(state[VK_SHIFT] & kKeyDown, kKeyDown);
  state[VK_SHIFT] = 0;
  SetKeyboardState(state);
  EXPECT_EQ(GetKeyState(VK_SHIFT), 0);
  sim.key(VK_CAPITAL);
  sim.deliverQueuedInput();
  EXPECT_EQ(GetKeyState(VK_CAPITAL), 0) << "a second press turns it off";
}

TEST_F(PlatformKeyboard, CharacterClasses) {
  struct Case {
    char c;
    bool alpha, upper;
  };
  const Case cases[] = {{'a', true, false}, {'Q', true, true}, {'5', false, false}, {'_', false, false},
                        {'\xC9', true, true}, {'\xE9', true, false}, {'\xD7', false, false}, {' ', false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(static_cast<unsigned char>(c.c)));
    EXPECT_EQ(IsCharAlpha(c.c) != 0, c.alpha);
    EXPECT_EQ(IsCharUpper(c.c) != 0, c.upper);
  }
}

}  // namespace
}  // namespace platform::test
