#include "platform/x11/window_font.h"

#include "platform/x11/screen_scale.h"
#include "platform/x11/x11_backend.h"

#include <FL/fl_draw.H>

#include <cmath>
#include <optional>

namespace platform::x11 {

namespace {

WindowFont measured(Fl_Font face, int size) {
  WindowFont font;
  font.face = face;
  font.size = size;
  fl_font(face, size);
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  double width = fl_width(kLetters, 52);
  font.averageWidth = static_cast<int>((width + 26) / 52);
  if (font.averageWidth < 1) font.averageWidth = 1;
  font.height = fl_height();
  return font;
}

}  // namespace

const WindowFont& systemFont() {
  std::optional<WindowFont>& font = x11Backend().systemFont;
  if (!font) font = measured(FL_HELVETICA, scaled(14));
  return *font;
}

WindowFont dialogFont(const char*, int pointSize) {
  if (pointSize <= 0) return systemFont();
  return measured(FL_HELVETICA,
                  static_cast<int>(std::lround(pointSize * 96 * screenScale() / 72)));
}

int dialogUnitsX(int units, const WindowFont& font) { return (units * font.averageWidth + 2) / 4; }
int dialogUnitsY(int units, const WindowFont& font) { return (units * font.height + 4) / 8; }

char* plainLabel(const char* text, char* out, int size) {
  int used = 0;
  for (const char* p = text ? text : ""; *p && used < size - 1; ++p) {
    if (*p == '\r') continue;
    if (*p == '&') {
      if (p[1] == '&') ++p;
      else continue;
    }
    out[used++] = *p;
  }
  out[used] = 0;
  return out;
}

}  // namespace platform::x11
