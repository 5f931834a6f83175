#include "platform/x11/x11_program_host.h"

#include "platform/x11/desktop.h"
#include "platform/x11/program_directory.h"
#include "platform/x11/x11_backend.h"

#include <FL/Fl.H>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace platform::x11 {

namespace {

constexpr int kQuitSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Only what is safe in a signal handler: the signal's number into the pipe, read in the wait.
void onSignal(int signalNumber) {
  unsigned char byte = static_cast<unsigned char>(signalNumber);
  ssize_t ignored = write(x11Backend().quitWatch.pipe[1], &byte, 1);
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
  void (*onQuitRequest)(const char*) = x11Backend().quitWatch.onQuitRequest;
  if (onQuitRequest && first != 0) onQuitRequest(signalName(first));
}

void setQuitSignals(void (*handler)(int)) {
  struct sigaction action = {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  for (int signalNumber : kQuitSignals) sigaction(signalNumber, &action, nullptr);
}

}  // namespace

void endQuitWatch(QuitWatch& watch) {
  if (watch.pipe[0] < 0) return;
  setQuitSignals(SIG_IGN);
  Fl::remove_fd(watch.pipe[0]);
  for (int& fd : watch.pipe) {
    ::close(fd);
    fd = -1;
  }
}

bool X11ProgramHost::open(char* why, int whySize) { return desktop().open(why, whySize); }

void X11ProgramHost::close() { closeX11Backend(x11Backend()); }

std::vector<std::string> X11ProgramHost::startupNotices() { return desktop().notices(); }

std::string X11ProgramHost::dataDirectory(std::string& error) {
  return prepareProgramDirectory(error);
}

std::string X11ProgramHost::programFile() { return runningProgramFile(); }

void X11ProgramHost::watchQuitRequests(void (*onQuitRequest)(const char* cause)) {
  QuitWatch& watch = x11Backend().quitWatch;
  watch.onQuitRequest = onQuitRequest;
  if (watch.pipe[0] >= 0) return;
  if (pipe(watch.pipe) != 0) return;
  for (int fd : watch.pipe) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  setQuitSignals(onSignal);
  Fl::add_fd(watch.pipe[0], FL_READ, onSignalReadable);
}

void X11ProgramHost::watchDesktopLoss(void (*onLost)()) {
  x11Backend().onConnectionLost = onLost;
}

bool X11ProgramHost::activateRunningInstance(const std::string& dataDirectory) {
  return activateInstance(dataDirectory);
}

void X11ProgramHost::announceInstance(const std::string& dataDirectory) {
  desktop().announceInstance(dataDirectory);
}

}  // namespace platform::x11
