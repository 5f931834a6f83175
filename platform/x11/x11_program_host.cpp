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
void (*quitRequested)(const char* cause) = nullptr;

// Only what is safe in a signal handler: the signal's number into the pipe, read in the wait.
void onSignal(int signalNumber) {
  unsigned char byte = static_cast<unsigned char>(signalNumber);
  ssize_t ignored = write(signalPipe[1], &byte, 1);
  (void)ignored;
}

const char* signalName(int signalNumber) {
  switch (signalNumber) {
    case SIGTERM: return "SIGTERM";
    case SIGINT: return "SIGINT";
    case SIGHUP: return "SIGHUP";
    default: return "a signal";
  }
}

void onSignalReadable(int fd, void*) {
  unsigned char bytes[16];
  int first = 0;
  for (ssize_t n; (n = read(fd, bytes, sizeof bytes)) > 0;)
    if (first == 0) first = bytes[0];
  if (quitRequested && first != 0) quitRequested(signalName(first));
}

}  // namespace

bool X11ProgramHost::open(char* why, int whySize) { return desktop().open(why, whySize); }

void X11ProgramHost::close() { desktop().close(); }

std::vector<std::string> X11ProgramHost::startupNotices() { return desktop().notices(); }

std::string X11ProgramHost::dataDirectory(std::string& error) {
  return prepareProgramDirectory(error);
}

std::string X11ProgramHost::programFile() { return runningProgramFile(); }

void X11ProgramHost::watchQuitRequests(void (*onQuitRequest)(const char* cause)) {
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
