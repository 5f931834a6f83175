// The IBus backend's program host: the X11 host for our own windows (the X display, signals,
// the data directory, the selection a second start looks for), and the engine thread.
#include "platform/ibus/ibus_program_host.h"

#include "platform/ibus/input_method.h"
#include "platform/x11/desktop.h"
#include "platform/x11/program_directory.h"

#include <FL/Fl.H>

#include <cstdio>
#include <cstdlib>

namespace platform::ibus {

namespace {


void onLinkReadable(int, void*) {
  // The events are read in the wait; the descriptor is emptied there too, before them.
}

void onAccessibilityReadable(int, void*) { inputMethod().readAccessibilityBus(); }

}  // namespace

bool IbusProgramHost::open(char* why, int whySize) {
  // Our own windows type nothing through an input method, least of all through ourselves.
  setenv("XMODIFIERS", "@im=none", 1);
  if (!x11::desktop().openForOwnWindows(why, whySize)) return false;
  char reason[256] = "";
  InputMethod& method = inputMethod();
  if (method.open(x11::runningProgramFile(), reason, sizeof reason)) {
    Fl::add_fd(method.linkFd(), FL_READ, onLinkReadable);
    if (method.accessibilityFd() >= 0)
      Fl::add_fd(method.accessibilityFd(), FL_READ, onAccessibilityReadable);
    x11::desktop().setBackendNotices(method.notices());
  } else {
    x11::desktop().setBackendNotices({reason});
  }
  return true;
}

bool IbusProgramHost::activateRunningInstance(const std::string& dataDirectory) {
  if (!x11::X11ProgramHost::activateRunningInstance(dataDirectory)) return false;
  std::fprintf(stderr,
               "quillmate: another quillmate holds the data directory %s, and its window comes "
               "to the front; this one ends\n",
               dataDirectory.c_str());
  return true;
}

void IbusProgramHost::watchQuitRequests(void (*onQuitRequest)(const char* cause)) {
  x11::X11ProgramHost::watchQuitRequests(onQuitRequest);
  inputMethod().setLostHandler(onQuitRequest);
}

void IbusProgramHost::close() {
  InputMethod& method = inputMethod();
  if (method.isOpen()) {
    Fl::remove_fd(method.linkFd());
    if (method.accessibilityFd() >= 0) Fl::remove_fd(method.accessibilityFd());
  }
  method.close();
  x11::X11ProgramHost::close();
}


}  // namespace platform::ibus
