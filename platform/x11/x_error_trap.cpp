#include "platform/x11/x_error_trap.h"

#include <cstdio>

namespace platform::x11 {

namespace {

// The handler's state; Xlib hands it nothing but the display and the error.
ErrorTraps* installed = nullptr;

bool isIgnored(const ErrorTraps& traps, Display* display, unsigned long serial) {
  for (int i = 0; i < traps.ignoredCount; ++i) {
    const ErrorTraps::IgnoredRange& range = traps.ignored[i];
    if (range.display == display && serial >= range.first && serial <= range.last) return true;
  }
  return false;
}

void addIgnored(ErrorTraps& traps, Display* display, unsigned long first, unsigned long last) {
  int kept = 0;
  for (int i = 0; i < traps.ignoredCount; ++i) {
    const ErrorTraps::IgnoredRange& range = traps.ignored[i];
    if (range.display == display && range.last <= LastKnownRequestProcessed(display)) continue;
    traps.ignored[kept++] = range;
  }
  traps.ignoredCount = kept;
  // Full: the oldest goes (its errors would be printed).
  if (traps.ignoredCount == ErrorTraps::kIgnoredSize) {
    for (int i = 1; i < traps.ignoredCount; ++i) traps.ignored[i - 1] = traps.ignored[i];
    --traps.ignoredCount;
  }
  traps.ignored[traps.ignoredCount++] = {display, first, last};
}

}  // namespace

int handleXError(Display* display, XErrorEvent* error) {
  if (isIgnored(*installed, display, error->serial)) return 0;
  for (ErrorTrap* trap = installed->innermost; trap; trap = trap->outer_) {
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

void installErrorHandler(ErrorTraps& traps) {
  installed = &traps;
  XSetErrorHandler(handleXError);
}

ErrorTrap::ErrorTrap(Display* display)
    : display_(display), traps_(installed), outer_(installed ? installed->innermost : nullptr) {
  if (traps_) traps_->innermost = this;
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
  if (traps_) traps_->innermost = outer_;
}

bool ErrorTrap::failed() {
  settle(display_);
  return count_ != 0;
}

ErrorsIgnored::ErrorsIgnored(Display* display) : display_(display), first_(NextRequest(display)) {}

ErrorsIgnored::~ErrorsIgnored() {
  const unsigned long last = NextRequest(display_) - 1;
  if (last >= first_ && installed) addIgnored(*installed, display_, first_, last);
}

}  // namespace platform::x11
