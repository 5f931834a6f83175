// Which fields make typing private: the content purposes, and the bullets GTK3's password
// entries show while announcing the purpose "normal".
#include <gtest/gtest.h>

#include "platform/wayland/field_privacy.h"
#include "platform/wayland/protocols/text-input-unstable-v3.h"

namespace {

using platform::wayland::fieldIsPrivate;

TEST(FieldPrivacy, PurposeOrBulletsOnly) {
  struct Case {
    uint32_t purpose;
    const char* text;
    bool isPrivate;
  };
  const Case cases[] = {
      {ZWP_TEXT_INPUT_V3_CONTENT_PURPOSE_PASSWORD, "", true},
      {ZWP_TEXT_INPUT_V3_CONTENT_PURPOSE_PIN, "1234", true},
      {ZWP_TEXT_INPUT_V3_CONTENT_PURPOSE_NORMAL, "\xE2\x97\x8F\xE2\x97\x8F\xE2\x97\x8F", true},
      {ZWP_TEXT_INPUT_V3_CONTENT_PURPOSE_NORMAL, "\xE2\x80\xA2\xE2\x80\xA2", true},
      {ZWP_TEXT_INPUT_V3_CONTENT_PURPOSE_NORMAL, "****", true},
      {ZWP_TEXT_INPUT_V3_CONTENT_PURPOSE_NORMAL, "*\xE2\x97\x8F*", true},
      {ZWP_TEXT_INPUT_V3_CONTENT_PURPOSE_NORMAL, "", false},
      {ZWP_TEXT_INPUT_V3_CONTENT_PURPOSE_NORMAL, nullptr, false},
      {ZWP_TEXT_INPUT_V3_CONTENT_PURPOSE_NORMAL, "pass*", false},
      {ZWP_TEXT_INPUT_V3_CONTENT_PURPOSE_NORMAL, "** **", false},
      // A cut bullet is not a bullet.
      {ZWP_TEXT_INPUT_V3_CONTENT_PURPOSE_NORMAL, "\xE2\x97", false},
      {ZWP_TEXT_INPUT_V3_CONTENT_PURPOSE_EMAIL, "a@b", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(fieldIsPrivate(c.purpose, c.text), c.isPrivate)
        << "purpose " << c.purpose << " text " << (c.text ? c.text : "(none)");
}

}  // namespace
