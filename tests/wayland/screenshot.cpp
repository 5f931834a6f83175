#include "tests/wayland/screenshot.h"

#include <cairo.h>

namespace qmtest {

namespace {

constexpr uint32_t kPopupBackground = 0xC0C0C0;

}  // namespace

bool readPicture(const std::string& file, Picture* picture) {
  cairo_surface_t* surface = cairo_image_surface_create_from_png(file.c_str());
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return false;
  }
  cairo_surface_flush(surface);
  picture->width = cairo_image_surface_get_width(surface);
  picture->height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  picture->pixels.assign(size_t(picture->width) * size_t(picture->height), 0);
  for (int y = 0; y < picture->height; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
    for (int x = 0; x < picture->width; ++x)
      picture->pixels[size_t(y) * size_t(picture->width) + size_t(x)] = row[x] & 0xFFFFFF;
  }
  cairo_surface_destroy(surface);
  return true;
}

Box popupBox(const Picture& picture, const Box& region) {
  int left = picture.width, top = picture.height, right = -1, bottom = -1;
  for (int y = region.y; y < region.y + region.height && y < picture.height; ++y)
    for (int x = region.x; x < region.x + region.width && x < picture.width; ++x) {
      if (picture.at(x, y) != kPopupBackground) continue;
      if (x < left) left = x;
      if (x > right) right = x;
      if (y < top) top = y;
      if (y > bottom) bottom = y;
    }
  Box box;
  if (right < 0) return box;
  // One pixel of frame around the background.
  box.x = left - 1;
  box.y = top - 1;
  box.width = right - left + 3;
  box.height = bottom - top + 3;
  return box;
}

}  // namespace qmtest
