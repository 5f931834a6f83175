#include "platform/x11/x11_program_host.h"

#include "platform/x11/desktop.h"
#include "platform/x11/program_directory.h"

#include <FL/Fl.H>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace platform::x11 {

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

}  // namespace

bool X11ProgramHost::open(char* why, int whySize) { return desktop().open(why, whySize); }

void X11ProgramHost::close() { desktop().close(); }

std::vector<std::string> X11ProgramHost::startupNotices() { return desktop().notices(); }

std::string X11ProgramHost::dataDirectory(std::string& error) {
  return prepareProgramDirectory(error);
}

std::string X11ProgramHost::programFile() { return runningProgramFile(); }

void X11ProgramHost::watchQuitRequests(void (*onQuitRequest)()) {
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

void X11ProgramHost::watchDesktopLoss(void (*onLost)()) { setConnectionLostHandler(onLost); }

bool X11ProgramHost::activateRunningInstance(const std::string& dataDirectory) {
  return activateInstance(dataDirectory);
}

void X11ProgramHost::announceInstance(const std::string& dataDirectory) {
  desktop().announceInstance(dataDirectory);
}

}  // namespace platform::x11
