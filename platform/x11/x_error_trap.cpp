#include "platform/x11/x_error_trap.h"

#include <cstdio>

namespace platform::x11 {

namespace {
ErrorTrap* innermost = nullptr;
}  // namespace

int handleXError(Display* display, XErrorEvent* error) {
  for (ErrorTrap* trap = innermost; trap; trap = trap->outer_) {
    if (trap->display_ == display) {
      if (trap->count_++ == 0) trap->firstError_ = error->error_code;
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

void resetErrorTrapState() { innermost = nullptr; }

}  // namespace platform::x11
