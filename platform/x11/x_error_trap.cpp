#include "platform/x11/x_error_trap.h"

#include <cstdio>

namespace platform::x11 {

namespace {

ErrorTrap* innermost = nullptr;

// The request serials whose errors are dropped, oldest first; a range whose requests the
// server has all answered is done and makes room.
struct IgnoredRange {
  Display* display;
  unsigned long first, last;
};
constexpr int kIgnoredSize = 16;
IgnoredRange ignored[kIgnoredSize];
int ignoredCount = 0;

bool isIgnored(Display* display, unsigned long serial) {
  for (int i = 0; i < ignoredCount; ++i)
    if (ignored[i].display == display && serial >= ignored[i].first && serial <= ignored[i].last)
      return true;
  return false;
}

void addIgnored(Display* display, unsigned long first, unsigned long last) {
  int kept = 0;
  for (int i = 0; i < ignoredCount; ++i) {
    const IgnoredRange& range = ignored[i];
    if (range.display == display && range.last <= LastKnownRequestProcessed(display)) continue;
    ignored[kept++] = range;
  }
  ignoredCount = kept;
  if (ignoredCount == kIgnoredSize) {  // full: the oldest goes (its errors would be printed)
    for (int i = 1; i < ignoredCount; ++i) ignored[i - 1] = ignored[i];
    --ignoredCount;
  }
  ignored[ignoredCount++] = {display, first, last};
}

}  // namespace

int handleXError(Display* display, XErrorEvent* error) {
  if (isIgnored(display, error->serial)) return 0;
  for (ErrorTrap* trap = innermost; trap; trap = trap->outer_) {
    if (trap->display_ == display) {
      ++trap->count_;
      return 0;
    }
  }
  char text[160];
  XGetErrorText(display, error->error_code, text, sizeof text);
  std::fprintf(stderr, "quillmate: X error ignored: %s (request %d.%d, resource 0x%lx)\n", text,
               error->request_code, error->minor_code, error->resourceid);
  return 0;
}

void installErrorHandler() { XSetErrorHandler(handleXError); }

ErrorTrap::ErrorTrap(Display* display) : display_(display), outer_(innermost) {
  innermost = this;
}

namespace {

// Makes sure the server has answered every request sent so far, so that their errors have
// reached the handler. A request that waited for its reply needs no further round trip.
void settle(Display* display) {
  if (LastKnownRequestProcessed(display) + 1 < NextRequest(display)) XSync(display, False);
}

}  // namespace

ErrorTrap::~ErrorTrap() {
  settle(display_);  // errors of this scope must not land in an outer one
  innermost = outer_;
}

bool ErrorTrap::failed() {
  settle(display_);
  return count_ != 0;
}

ErrorsIgnored::ErrorsIgnored(Display* display) : display_(display), first_(NextRequest(display)) {}

ErrorsIgnored::~ErrorsIgnored() {
  const unsigned long last = NextRequest(display_) - 1;
  if (last >= first_) addIgnored(display_, first_, last);
}

}  // namespace platform::x11
