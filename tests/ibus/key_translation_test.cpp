// The IBus backend's key translation: keyvals to virtual keys and characters, and the
// characters the program types carried through its key messages.
#include "platform/ibus/key_translation.h"

#include "platform/virtual_keys.h"

#include <gtest/gtest.h>
#include <ibus.h>

#include <string>

namespace {

using platform::ibus::KeyInput;

TEST(IbusKeyTranslation, KeysBecomeVirtualKeysAndCharacters) {
  struct Case {
    const char* name;
    KeyInput key;
    bool control;
    uint8_t virtualKey;
    int count;
    uint8_t character;
    bool nonAscii;
  };
  const Case cases[] = {
      {"a letter", {IBUS_KEY_a, 30, 0}, false, 'A', 1, 'a', false},
      {"its capital", {IBUS_KEY_A, 30, IBUS_SHIFT_MASK}, false, 'A', 1, 'A', false},
      {"Control with it", {IBUS_KEY_a, 30, IBUS_CONTROL_MASK}, true, 'A', 1, 1, false},
      {"Control with [", {IBUS_KEY_bracketleft, 26, IBUS_CONTROL_MASK}, true, 0xDB, 1, 27, false},
      {"Control with a digit", {IBUS_KEY_1, 2, IBUS_CONTROL_MASK}, true, '1', 0, 0, false},
      {"a shifted digit by its place", {IBUS_KEY_ampersand, 8, IBUS_SHIFT_MASK}, false, '7', 1, '&', false},
      {"Backspace", {IBUS_KEY_BackSpace, 14, 0}, false, platform::VK_BACK, 1, 8, false},
      {"Enter of the keypad", {IBUS_KEY_KP_Enter, 96, 0}, false, platform::VK_RETURN, 1, 13, false},
      {"a keypad digit", {IBUS_KEY_KP_7, 71, IBUS_MOD2_MASK}, false, 0x67, 1, '7', false},
      {"Escape", {IBUS_KEY_Escape, 1, 0}, false, platform::VK_ESCAPE, 1, 27, false},
      {"F7", {IBUS_KEY_F7, 65, 0}, false, platform::VK_F7, 0, 0, false},
      {"a Latin-1 letter", {IBUS_KEY_eacute, 0, 0}, false, 0xFF, 1, 0xE9, true},
      {"a Cyrillic letter", {IBUS_KEY_Cyrillic_a, 33, 0}, false, 'F', 0, 0, true},
      {"a dead key", {IBUS_KEY_dead_acute, 40, 0}, false, 0xDE, 0, 0, true},
      {"a character outside Latin-1", {0x1000142, 0, 0}, false, 0xFF, 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(platform::ibus::virtualKeyOf(c.key), c.virtualKey);
    uint8_t character = 0;
    EXPECT_EQ(platform::ibus::characterOf(c.key, c.control, &character), c.count);
    if (c.count) {
      EXPECT_EQ(character, c.character);
    }
    EXPECT_EQ(platform::ibus::typesNonAscii(c.key, c.control), c.nonAscii);
  }
}

TEST(IbusKeyTranslation, AReleaseAndItsModifiersAreInItsKeyData) {
  const KeyInput press = {IBUS_KEY_a, 30, IBUS_MOD1_MASK};
  const KeyInput release = {IBUS_KEY_a, 30, IBUS_RELEASE_MASK};
  EXPECT_EQ(platform::ibus::keyDataOf(press, false), 0x201E0001u);   // scan 0x1E, Alt
  EXPECT_EQ(platform::ibus::keyDataOf(release, true), 0xC01E0001u);
  EXPECT_TRUE(platform::ibus::isRelease(release));
  EXPECT_EQ(platform::ibus::sidedVirtualKeyOf({IBUS_KEY_Control_R, 97, 0}), 0xA3);
}

// Every character the program can type comes back out of the key message its scan codes
// make, whatever the case; a letter's key says it needs Shift exactly for the capital.
TEST(IbusKeyTranslation, WhatTheProgramTypesIsCarriedByItsKeys) {
  for (int c = 1; c < 256; ++c) {
    SCOPED_TRACE(c);
    const int16_t key = platform::ibus::typingKeyScan(static_cast<unsigned char>(c));
    const int32_t scan = platform::ibus::typingOemScan(static_cast<unsigned char>(c));
    ASSERT_NE(key, -1);
    ASSERT_NE(scan, -1);
    const uint32_t keyData = 1u | (static_cast<uint32_t>(scan & 0x1FF) << 16);
    EXPECT_EQ(platform::ibus::typedCharacter(keyData), c);
    if (c >= 'A' && c <= 'Z') {
      EXPECT_EQ(scan >> 16, 1);
    } else if (c >= 'a' && c <= 'z') {
      EXPECT_EQ(scan >> 16, 0);
    } else if (c == '&') {
      EXPECT_EQ(key, 0x100 | '7');
    }
  }
  EXPECT_EQ(platform::ibus::typingKeyScan(0), -1);
}

TEST(IbusKeyTranslation, TextsBetweenLatin1AndUtf8) {
  EXPECT_EQ(platform::ibus::utf8OfLatin1("caf\xE9 ok"), "caf\xC3\xA9 ok");
  EXPECT_EQ(platform::ibus::latin1OfUtf8("caf\xC3\xA9 \xE2\x82\xAC"), "caf\xE9 ?");
  // Bytes that are no UTF-8 are taken as they are, and a cut character ends the text.
  EXPECT_EQ(platform::ibus::latin1OfUtf8("a\xFF" "b\xC3"), "a\xFF" "b\xC3");
}

}  // namespace
