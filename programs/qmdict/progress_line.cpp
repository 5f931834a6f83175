// The progress line: drawn with a carriage return over itself, erased with blanks.
#include "programs/qmdict/progress_line.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>

#include "dictionary/dictionary_state.h"

namespace qmdict {

namespace {

struct Progress {
  char name[64] = "";      // the file's name, cut to fit the line
  long long total = 0;
  long long lastDrawnMs = -1;
  int shownWidth = 0;      // characters of the line on the screen now
};
Progress progress;

long long nowMs() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

void draw(long long bytesRead) {
  const long long now = nowMs();
  if (progress.lastDrawnMs >= 0 && now - progress.lastDrawnMs < 250) return;
  progress.lastDrawnMs = now;
  if (bytesRead < 0) bytesRead = 0;
  if (bytesRead > progress.total) bytesRead = progress.total;
  const int percent = progress.total > 0 ? static_cast<int>(bytesRead * 100 / progress.total) : 0;
  char line[160];
  int width = std::snprintf(line, sizeof line, "qmdict: %s: %lld of %lld MB read (%d%%)",
                            progress.name, bytesRead >> 20, progress.total >> 20, percent);
  if (width < 0) return;
  if (width >= static_cast<int>(sizeof line)) width = static_cast<int>(sizeof line) - 1;
  // Blanks over the rest of a longer line drawn before.
  std::fprintf(stderr, "\r%s%*s", line, progress.shownWidth > width ? progress.shownWidth - width : 0,
               "");
  std::fflush(stderr);
  if (width > progress.shownWidth) progress.shownWidth = width;
}

}  // namespace

void beginProgress(const char* path) {
  endProgress();
  if (!isatty(STDERR_FILENO)) return;
  struct stat st;
  if (stat(path, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < kProgressMinimumBytes) return;
  progress = Progress{};
  progress.total = static_cast<long long>(st.st_size);
  const char* slash = std::strrchr(path, '/');
  std::snprintf(progress.name, sizeof progress.name, "%s", slash ? slash + 1 : path);
  qm::dictionaryState.harvestProgress = draw;
  draw(0);
}

void drawProgress(long long bytesRead) {
  if (qm::dictionaryState.harvestProgress == draw) draw(bytesRead);
}

void clearProgressLine() {
  if (progress.shownWidth == 0) return;
  std::fprintf(stderr, "\r%*s\r", progress.shownWidth, "");
  std::fflush(stderr);
  progress.shownWidth = 0;
  progress.lastDrawnMs = -1;
}

void endProgress() {
  clearProgressLine();
  qm::dictionaryState.harvestProgress = nullptr;
}

}  // namespace qmdict
