// The X11 backend's program host: the desktop's connections, the notices about the server,
// the data directory of the XDG rules, termination signals read inside FLTK's wait, the
// server's loss, and the selection by which a second start finds the first.
#include "platform/program_host.h"

#include "platform/x11/desktop.h"
#include "platform/x11/program_directory.h"

#include <FL/Fl.H>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace platform {

namespace {

int signalPipe[2] = {-1, -1};
void (*quitRequested)() = nullptr;

// Only what is safe in a signal handler: a byte into the pipe, read in the wait.
void onSignal(int) {
  char byte = 1;
  ssize_t ignored = write(signalPipe[1], &byte, 1);
  (void)ignored;
}

void onSignalReadable(int fd, void*) {
  char bytes[16];
  while (read(fd, bytes, sizeof bytes) > 0) {
  }
  if (quitRequested) quitRequested();
}

class X11ProgramHost : public ProgramHost {
 public:
  bool open(char* why, int whySize) override { return x11::desktop().open(why, whySize); }

  void close() override { x11::desktop().close(); }

  // The main window shows them too, for a user who started the program from a menu.
  std::vector<std::string> startupNotices() override { return x11::desktop().notices(); }

  std::string dataDirectory(std::string& error) override {
    return x11::prepareProgramDirectory(error);
  }

  std::string programFile() override { return x11::runningProgramFile(); }

  // SIGHUP comes at the end of the session (the terminal or the session manager going away),
  // SIGTERM and SIGINT from the user.
  void watchQuitRequests(void (*onQuitRequest)()) override {
    quitRequested = onQuitRequest;
    if (signalPipe[0] >= 0) return;
    if (pipe(signalPipe) != 0) return;
    for (int fd : signalPipe) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
    Fl::add_fd(signalPipe[0], FL_READ, onSignalReadable);
  }

  void watchDesktopLoss(void (*onLost)()) override { x11::setConnectionLostHandler(onLost); }

  bool activateRunningInstance(const std::string& dataDirectory) override {
    return x11::activateInstance(dataDirectory);
  }

  void announceInstance(const std::string& dataDirectory) override {
    x11::desktop().announceInstance(dataDirectory);
  }
};

}  // namespace

ProgramHost& programHost() {
  static X11ProgramHost host;
  return host;
}

}  // namespace platform
