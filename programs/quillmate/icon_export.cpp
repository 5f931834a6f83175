// qm_icon_export FILE: writes the program's icon "qm" as an XPM file, for the desktop entry
// that `cmake --install` puts in place. The image itself lives once, in resources/icon_qm.h.
#include "resources/icon_qm.h"

#include <cstdio>
#include <iterator>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: qm_icon_export FILE\n");
    return 2;
  }
  FILE* out = std::fopen(argv[1], "w");
  if (!out) {
    std::perror(argv[1]);
    return 1;
  }
  std::fprintf(out, "/* XPM */\nstatic const char* quillmate[] = {\n");
  size_t rows = std::size(qm::kIconQmXpm);
  for (size_t i = 0; i < rows; ++i)
    std::fprintf(out, "\"%s\"%s\n", qm::kIconQmXpm[i], i + 1 < rows ? "," : "");
  std::fprintf(out, "};\n");
  return std::fclose(out) == 0 ? 0 : 1;
}
