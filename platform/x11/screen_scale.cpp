#include "platform/x11/screen_scale.h"

#include <FL/Fl.H>
#include <X11/Xresource.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace platform::x11 {

namespace {

constexpr double kLowest = 0.5, kHighest = 4;

// The number `text` holds, whole, or 0 when it holds none (or something else after it).
double numberIn(const char* text) {
  if (text == nullptr || *text == 0) return 0;
  char* end = nullptr;
  const double value = std::strtod(text, &end);
  while (*end == ' ' || *end == '\t') ++end;
  return *end == 0 && std::isfinite(value) ? value : 0;
}

double within(double scale) { return scale < kLowest ? kLowest : scale > kHighest ? kHighest : scale; }

}  // namespace

double scaleFrom(const char* xftDpi, const char* gdkScale, const char* qtScaleFactor) {
  // A resolution of fewer than 24 dots per inch, or a scale of 0, is a setting gone wrong.
  const double dpi = numberIn(xftDpi);
  if (dpi >= 24) return within(dpi / 96);
  // GTK takes whole scales only.
  const double gdk = numberIn(gdkScale);
  if (gdk >= 1 && gdk == std::floor(gdk)) return within(gdk);
  const double qt = numberIn(qtScaleFactor);
  if (qt > 0) return within(qt);
  return 1;
}

double takeScreenScale(Display* display) {
  const char* xftDpi = nullptr;
  XrmDatabase database = nullptr;
  if (const char* resources = display ? XResourceManagerString(display) : nullptr) {
    XrmInitialize();
    database = XrmGetStringDatabase(resources);
    char* type = nullptr;
    XrmValue value = {};
    if (database && XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr)
      xftDpi = value.addr;
  }
  const double scale =
      scaleFrom(xftDpi, std::getenv("GDK_SCALE"), std::getenv("QT_SCALE_FACTOR"));
  if (database) XrmDestroyDatabase(database);
  // What FLTK draws at its defaults (a label of no size set, a list's scroll bar) too.
  FL_NORMAL_SIZE = static_cast<Fl_Fontsize>(std::lround(14 * scale));
  Fl::scrollbar_size(static_cast<int>(std::lround(16 * scale)));
  return scale;
}

}  // namespace platform::x11
