// Typing the program's text on Windows (platform/win32/key_typing.h): which key each byte
// takes on the US layout, and the records SendInput is given. Windows build only.
#include <gtest/gtest.h>

#include "platform/win32/key_typing.h"

#include <string>
#include <vector>

namespace {

using platform::win32::ByteKey;
using platform::win32::KeyInput;
using platform::win32::keyForByte;

constexpr uintptr_t kMarker = 0x1234;

HKL usLayout() { return LoadKeyboardLayoutW(L"00000409", KLF_NOTELLSHELL); }

// Types `text` as the program does: each byte's key pressed and released, the byte itself
// through the character key where it has no key of its own.
std::vector<INPUT> typed(const std::string& text, HKL layout) {
  KeyInput input;
  for (unsigned char c : text) {
    const ByteKey key = keyForByte(c, layout);
    const unsigned virtualKey = static_cast<unsigned>(key.vkKeyScan) & 0xFF;
    for (bool release : {false, true}) {
      if (virtualKey == platform::win32::kCharacterKey) {
        input.characterByte(static_cast<unsigned char>(key.oemKeyScan & 0xFF), release, kMarker);
      } else {
        input.key(virtualKey, key.oemKeyScan & 0xFFFF, false, release, kMarker, layout);
      }
    }
  }
  input.endText(kMarker);
  return input.take();
}

// What the records give an application: each press's character (Unicode records as their
// unit, keys as their virtual key), releases left out.
std::wstring pressed(const std::vector<INPUT>& inputs) {
  std::wstring out;
  for (const INPUT& in : inputs) {
    if (in.ki.dwFlags & KEYEVENTF_KEYUP) continue;
    out += (in.ki.dwFlags & KEYEVENTF_UNICODE) ? static_cast<wchar_t>(in.ki.wScan)
                                               : static_cast<wchar_t>(in.ki.wVk);
  }
  return out;
}

TEST(Win32KeyTyping, CafeOnTheUsLayoutTypesTheAccentAsAUnicodeCharacter) {
  const HKL us = usLayout();
  ASSERT_NE(us, nullptr);
  for (char c : std::string("caf")) {
    const ByteKey key = keyForByte(static_cast<unsigned char>(c), us);
    EXPECT_EQ(key.vkKeyScan & 0xFF, c - 'a' + 'A') << c;
    EXPECT_NE(key.oemKeyScan & 0xFF, 0u) << c << ": its scan code";
  }
  const std::vector<INPUT> inputs = typed("caf\xC3\xA9", us);
  ASSERT_EQ(inputs.size(), 8u);   // three keys pressed and released, one character
  EXPECT_EQ(pressed(inputs), L"CAF\u00E9");
  for (size_t i : {6u, 7u}) {
    EXPECT_EQ(inputs[i].ki.dwFlags & KEYEVENTF_UNICODE, static_cast<DWORD>(KEYEVENTF_UNICODE));
    EXPECT_EQ(inputs[i].ki.wVk, 0);
    EXPECT_EQ(inputs[i].ki.wScan, 0x00E9);
    EXPECT_EQ(inputs[i].ki.dwExtraInfo, kMarker);
  }
  EXPECT_TRUE(inputs[7].ki.dwFlags & KEYEVENTF_KEYUP);
}

TEST(Win32KeyTyping, EveryCharacterComesWholeAndOnce) {
  const HKL us = usLayout();
  struct Case {
    const char* text;
    const wchar_t* characters;   // as pressed(): keys as their virtual key
  };
  const Case cases[] = {
      {"\xE2\x82\xAC" "5", L"\u20AC5"},            // three bytes, then a key
      {"\xF0\x9F\x98\x80", L"\xD83D\xDE00"},     // beyond the first plane: a surrogate pair
      {"na\xC3\xAFve", L"NA\u00EFVE"},
  };
  for (const Case& c : cases) EXPECT_EQ(pressed(typed(c.text, us)), c.characters) << c.text;
  // A byte of the ANSI code page that begins no UTF-8 character, as a former version stored
  // it, is that code page's character.
  if (GetACP() == 1252) {
    EXPECT_EQ(pressed(typed("caf\xE9", us)), L"CAF\u00E9");
    EXPECT_EQ(pressed(typed("\xE9t\xE9", us)), L"\u00E9T\u00E9");
  }
}

TEST(Win32KeyTyping, AnAltGrKeyIsPressedWithControlAndAlt) {
  KeyInput input;
  const HKL us = usLayout();
  input.key('Q', 0x10 | platform::win32::kWithAltGr, false, false, kMarker, us);
  input.key('Q', 0x10 | platform::win32::kWithAltGr, false, true, kMarker, us);
  const std::vector<INPUT> inputs = input.take();
  ASSERT_EQ(inputs.size(), 6u);
  const WORD order[] = {VK_LCONTROL, VK_LMENU, 'Q', 'Q', VK_LMENU, VK_LCONTROL};
  const bool up[] = {false, false, false, true, true, true};
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(inputs[i].ki.wVk, order[i]) << i;
    EXPECT_EQ((inputs[i].ki.dwFlags & KEYEVENTF_KEYUP) != 0, up[i]) << i;
  }
  EXPECT_EQ(inputs[2].ki.wScan, 0x10);
}

}  // namespace
