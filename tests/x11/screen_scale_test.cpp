// The session's scale from the desktop's settings: Xft.dpi first, then GDK_SCALE, then
// QT_SCALE_FACTOR; a setting that is no sensible number is passed over.
#include <gtest/gtest.h>

#include "platform/x11/screen_scale.h"

namespace {

TEST(ScreenScale, ComesFromTheFirstSensibleSetting) {
  struct Case {
    const char* xftDpi;
    const char* gdkScale;
    const char* qtScaleFactor;
    double scale;
  };
  const Case cases[] = {
      {nullptr, nullptr, nullptr, 1},
      {"96", nullptr, nullptr, 1},
      {"192", nullptr, nullptr, 2},
      {"144", "3", "4", 1.5},           // Xft.dpi comes first
      {"120.0", nullptr, nullptr, 1.25},
      {nullptr, "2", "1.5", 2},
      {nullptr, nullptr, "1.5", 1.5},
      {"", "", "", 1},
      {"lots", "1.5", "1.25", 1.25},    // no number; GTK has whole scales only
      {"0", "0", "0", 1},
      {"-192", "-2", "-1", 1},
      {"192dpi", nullptr, nullptr, 1},  // something after the number
      {"48", nullptr, nullptr, 0.5},
      {"30", nullptr, nullptr, 0.5},    // no smaller than half
      {"1e9", nullptr, nullptr, 4},     // no larger than four times
      {"nan", "inf", "2", 2},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(platform::x11::scaleFrom(c.xftDpi, c.gdkScale, c.qtScaleFactor), c.scale)
        << (c.xftDpi ? c.xftDpi : "-") << " " << (c.gdkScale ? c.gdkScale : "-") << " "
        << (c.qtScaleFactor ? c.qtScaleFactor : "-");
  }
}

}  // namespace
