// Painting: the invalid flag of each window, BeginPaint/EndPaint, and the paint record that
// keeps what DrawText was asked to draw, so that a backend can show it and a test read it.
#include <cstring>

#include "platform/core_state.h"
#include "platform/window_api.h"

namespace platform {
namespace core {

static HWND windowOfDc(HDC dc) { return windowFromId(reinterpret_cast<uintptr_t>(dc)); }

}  // namespace core

using namespace core;

BOOL InvalidateRect(HWND window, const RECT*, BOOL) {
  WindowRecord* r = findWindow(window);
  if (!r) return FALSE;
  r->needsPaint = true;
  state().paintMayBeDue = true;
  return TRUE;
}

HDC BeginPaint(HWND window, PAINTSTRUCT* paint) {
  WindowRecord* r = findWindow(window);
  if (!r) return 0;
  HDC dc = reinterpret_cast<HDC>(windowId(window));
  r->needsPaint = false;
  r->inPaint = true;
  r->pendingCount = 0;
  if (paint) *paint = PAINTSTRUCT{dc, TRUE, RECT{0, 0, r->clientCx, r->clientCy}};
  return dc;
}

BOOL EndPaint(HWND window, const PAINTSTRUCT*) {
  WindowRecord* r = findWindow(window);
  if (!r || !r->inPaint) return FALSE;
  r->inPaint = false;
  r->painted = true;
  r->paintCount = r->pendingCount;
  r->paint.count = r->pendingCount;
  for (int i = 0; i < r->pendingCount; ++i) {
    r->paintTexts[i].swap(r->pendingTexts[i]);
    r->paint.texts[i] = r->pending[i];
    r->paint.texts[i].text = r->paintTexts[i].c_str();
    r->paint.texts[i].length = static_cast<int>(r->paintTexts[i].size());
  }
  if (r->kind == WindowKind::Normal && r->parent == 0) {
    linkedBackend().presentation.windowPainted(window);
  }
  return TRUE;
}

DWORD GetTextExtent(HDC, const char* text, int length) {
  if (!text) return 0;
  if (length < 0) length = static_cast<int>(std::strlen(text));
  SIZE size = linkedBackend().presentation.textExtent(text, length);
  return MAKELONG(static_cast<WORD>(size.cx), static_cast<WORD>(size.cy));
}

int breakLines(const char* text, int length, int width,
               void (*line)(const char* start, int length, void* context), void* context) {
  if (!text) return 0;
  if (length < 0) length = static_cast<int>(std::strlen(text));
  auto measure = [](const char* s, int n) {
    return n > 0 ? linkedBackend().presentation.textExtent(s, n).cx : 0;
  };
  int lines = 0;
  int pos = 0;
  while (pos <= length) {
    // One paragraph: up to CR LF, a lone CR or LF, or the end.
    int end = pos;
    while (end < length && text[end] != '\r' && text[end] != '\n') ++end;
    int start = pos;
    while (true) {
      // Take words while they fit; a word wider than the line stands alone.
      int lineEnd = start;
      int cursor = start;
      while (cursor < end) {
        int wordEnd = cursor;
        while (wordEnd < end && text[wordEnd] == ' ') ++wordEnd;
        while (wordEnd < end && text[wordEnd] != ' ') ++wordEnd;
        if (lineEnd > start && measure(text + start, wordEnd - start) > width) break;
        lineEnd = wordEnd;
        cursor = wordEnd;
      }
      if (line) line(text + start, lineEnd - start, context);
      ++lines;
      start = lineEnd;
      while (start < end && text[start] == ' ') ++start;
      if (start >= end) break;
    }
    if (end >= length) break;
    pos = end + ((text[end] == '\r' && end + 1 < length && text[end + 1] == '\n') ? 2 : 1);
    if (pos == length) {
      // A text ending in a line break has an empty last line.
      if (line) line(text + pos, 0, context);
      ++lines;
      break;
    }
  }
  return lines;
}

int DrawText(HDC dc, const char* text, int length, RECT* rect, UINT format) {
  if (!text) return 0;
  if (length < 0) length = static_cast<int>(std::strlen(text));
  WindowRecord* r = findWindow(windowOfDc(dc));
  if (r && r->inPaint && r->pendingCount < kMaxPaintTexts) {
    int i = r->pendingCount++;
    r->pendingTexts[i].assign(text, static_cast<size_t>(length));
    r->pending[i] = PaintedText{nullptr, length, rect ? *rect : RECT{0, 0, 0, 0}, format};
  }
  int lineHeight = linkedBackend().presentation.textExtent("X", 1).cy;
  int lines = 1;
  if ((format & DT_WORDBREAK) && rect) {
    lines = breakLines(text, length, rect->right - rect->left, nullptr, nullptr);
  }
  return lines * lineHeight;
}

const PaintRecord* paintRecord(HWND window) {
  WindowRecord* r = findWindow(window);
  return (r && r->painted) ? &r->paint : nullptr;
}

}  // namespace platform
