#include "shell/status_text.h"

#include <cstring>

#include "assist/app_list.h"

namespace qm {

namespace {

// Appends to a fixed buffer, always leaving it terminated; what does not fit is dropped.
struct TextSink {
  char* out;
  size_t size;
  size_t used = 0;

  void add(const char* text) {
    size_t length = std::strlen(text);
    size_t room = size - 1 - used;
    if (length > room) length = room;
    std::memcpy(out + used, text, length);
    used += length;
    out[used] = '\0';
  }
};

}  // namespace

void buildStatusText(char* out, size_t size, const char* dictionaryPath,
                     const char* selectedTitle, const AppList* apps) {
  if (size == 0) return;
  out[0] = '\0';
  TextSink sink{out, size};
  sink.add(dictionaryPath);
  sink.add("\r\nQuillmate   is assisting applications:\r\n");
  sink.add(selectedTitle);
  sink.add("\r\n");
  for (int16_t i = 0; i < apps->appCount; ++i) {
    char title[kAppTitleSize];
    entryTitle(apps, i, title);
    sink.add(title);
    sink.add("  ");
  }
}

}  // namespace qm
