// qm_ico_export FILE: writes the program's icon "qm" as a Windows icon file (.ico, one 32-bit
// image with its mask), which the Windows build links into quillmate.exe as a resource. The
// image itself lives once, in resources/icon_qm.h, as XPM rows.
#include "resources/icon_qm.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Color {
  char key;
  bool transparent;
  uint8_t r, g, b;
};

void put16(std::vector<uint8_t>& out, unsigned v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

// The image as ICO bytes; empty when the XPM rows are not the simple form this knows
// (one character per pixel, colours as #RRGGBB or None).
std::vector<uint8_t> iconFile() {
  const size_t rowCount = std::size(qm::kIconQmXpm);
  int width = 0, height = 0, colors = 0, perPixel = 0;
  if (std::sscanf(qm::kIconQmXpm[0], "%d %d %d %d", &width, &height, &colors, &perPixel) != 4 ||
      perPixel != 1 || width <= 0 || width > 256 || height <= 0 || height > 256 || colors <= 0 ||
      rowCount != static_cast<size_t>(1 + colors + height)) {
    return {};
  }
  std::vector<Color> palette;
  for (int i = 0; i < colors; ++i) {
    const char* line = qm::kIconQmXpm[1 + i];
    Color c = {line[0], false, 0, 0, 0};
    const char* value = std::strstr(line + 1, " c ");
    if (!value) return {};
    value += 3;
    if (std::strncmp(value, "None", 4) == 0) {
      c.transparent = true;
    } else if (value[0] == '#' && std::strlen(value) >= 7) {
      unsigned long rgb = std::strtoul(value + 1, nullptr, 16);
      c.r = static_cast<uint8_t>(rgb >> 16);
      c.g = static_cast<uint8_t>(rgb >> 8);
      c.b = static_cast<uint8_t>(rgb);
    } else {
      return {};
    }
    palette.push_back(c);
  }

  const uint32_t maskRowBytes = static_cast<uint32_t>((width + 31) / 32 * 4);
  const uint32_t pixelBytes = static_cast<uint32_t>(width * height * 4);
  const uint32_t imageBytes = 40 + pixelBytes + maskRowBytes * static_cast<uint32_t>(height);
  std::vector<uint8_t> out;
  put16(out, 0);   // the icon directory: one image
  put16(out, 1);
  put16(out, 1);
  out.push_back(static_cast<uint8_t>(width == 256 ? 0 : width));
  out.push_back(static_cast<uint8_t>(height == 256 ? 0 : height));
  out.push_back(0);   // no palette
  out.push_back(0);
  put16(out, 1);      // planes
  put16(out, 32);     // bits per pixel
  put32(out, imageBytes);
  put32(out, 6 + 16);
  put32(out, 40);     // the bitmap header: twice the height, for the mask below the colours
  put32(out, static_cast<uint32_t>(width));
  put32(out, static_cast<uint32_t>(height * 2));
  put16(out, 1);
  put16(out, 32);
  for (int i = 0; i < 6; ++i) put32(out, 0);
  std::vector<uint8_t> mask;
  for (int y = height - 1; y >= 0; --y) {   // bottom-up
    const char* row = qm::kIconQmXpm[1 + colors + y];
    if (std::strlen(row) != static_cast<size_t>(width)) return {};
    std::vector<uint8_t> maskRow(maskRowBytes, 0);
    for (int x = 0; x < width; ++x) {
      const Color* c = nullptr;
      for (const Color& candidate : palette)
        if (candidate.key == row[x]) c = &candidate;
      if (!c) return {};
      out.push_back(c->b);
      out.push_back(c->g);
      out.push_back(c->r);
      out.push_back(c->transparent ? 0 : 255);
      if (c->transparent) maskRow[static_cast<size_t>(x / 8)] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
    mask.insert(mask.end(), maskRow.begin(), maskRow.end());
  }
  out.insert(out.end(), mask.begin(), mask.end());
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: qm_ico_export FILE\n");
    return 2;
  }
  std::vector<uint8_t> bytes = iconFile();
  if (bytes.empty()) {
    std::fprintf(stderr, "qm_ico_export: the icon's XPM rows are not in the expected form\n");
    return 1;
  }
  FILE* out = std::fopen(argv[1], "wb");
  if (!out) {
    std::perror(argv[1]);
    return 1;
  }
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  return (std::fclose(out) == 0 && ok) ? 0 : 1;
}
