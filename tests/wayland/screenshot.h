// File: tests/wayland/screenshot.h
// Reading a screenshot (a PNG from grim) for the tests: its pixels, and where the popup's
// frame lies in it.
#pragma once

#include <cstdint>
#include <string>

namespace qmtest {

struct Box {
  int x = 0, y = 0, width = 0, height = 0;
};

struct Picture {
  int width = 0, height = 0;
  std::basic_string<uint32_t> pixels;   // 0xRRGGBB, row by row
  uint32_t at(int x, int y) const {
    return x >= 0 && y >= 0 && x < width && y < height ? pixels[size_t(y) * size_t(width) + size_t(x)]
                                                       : 0xFFFFFFFFu;
  }
};

// False when the file is no PNG cairo can read.
bool readPicture(const std::string& file, Picture* picture);

// The rectangle of the popup inside `region`: the bounding box of its background colour there
// (the frame around it included). Width 0 when the region has none of it.
Box popupBox(const Picture& picture, const Box& region);

}  // namespace qmtest
