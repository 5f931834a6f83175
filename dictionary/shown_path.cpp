#include "dictionary/shown_path.h"

#include <cstring>

#include "os/file_system.h"

namespace qm {

namespace {

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The length of the valid UTF-8 sequence that starts at `p` (1 to 4), or 0 when the bytes
// there are none. Overlong forms, surrogates and code points past U+10FFFF are not valid.
int utf8SequenceLength(const unsigned char* p) {
  const unsigned char c = p[0];
  if (c < 0x80) return 1;
  if (c >= 0xC2 && c <= 0xDF) return isContinuation(p[1]) ? 2 : 0;
  if (c >= 0xE0 && c <= 0xEF) {
    const unsigned char low = c == 0xE0 ? 0xA0 : 0x80;
    const unsigned char high = c == 0xED ? 0x9F : 0xBF;
    return p[1] >= low && p[1] <= high && isContinuation(p[2]) ? 3 : 0;
  }
  if (c >= 0xF0 && c <= 0xF4) {
    const unsigned char low = c == 0xF0 ? 0x90 : 0x80;
    const unsigned char high = c == 0xF4 ? 0x8F : 0xBF;
    return p[1] >= low && p[1] <= high && isContinuation(p[2]) && isContinuation(p[3]) ? 4 : 0;
  }
  return 0;
}

// A C1 control (U+0080 to U+009F), which some terminals obey as they do ESC [.
bool isC1Control(const unsigned char* p, int length) {
  return length == 2 && p[0] == 0xC2 && p[1] < 0xA0;
}

}  // namespace

void formatShownPath(const char* path, int limit, char* out, size_t outSize) {
  if (out == nullptr || outSize == 0) return;
  out[0] = '\0';
  if (path == nullptr) return;
  static const char kHex[] = "0123456789ABCDEF";
  size_t used = 0;
  int characters = 0;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(path);
  while (*p != 0) {
    int length = os::kPathBytesAreUtf8 ? utf8SequenceLength(p) : 1;
    const bool control = *p < 32 || *p == 127 || length == 0 || isC1Control(p, length);
    // An escaped byte stands alone: a C1 control's two bytes are escaped one by one.
    if (control) length = 1;
    const int width = control ? 4 : 1;
    const size_t bytes = control ? 4 : static_cast<size_t>(length);
    if (characters + width > limit || used + bytes + 1 > outSize) break;
    if (control) {
      out[used++] = '\\';
      out[used++] = 'x';
      out[used++] = kHex[*p >> 4];
      out[used++] = kHex[*p & 15];
    } else {
      std::memcpy(out + used, p, bytes);
      used += bytes;
    }
    characters += width;
    p += length;
  }
  out[used] = '\0';
}

}  // namespace qm
