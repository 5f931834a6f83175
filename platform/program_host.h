// File: platform/program_host.h
// What a program's main() needs of a real desktop besides the seam of backend.h: connecting
// to it and letting go, what the user should hear at start-up, where the data files live,
// and the requests from outside to end the program. Each real backend implements it once
// (platform/x11/x11_program_host.cpp); the simulated desktop needs none, as qmsim starts and
// ends the program itself.
#pragma once

#include <string>
#include <vector>

namespace platform {

class ProgramHost {
 public:
  virtual ~ProgramHost() = default;

  // Connects to the desktop. Returns false with `why` when there is no desktop at all; a
  // desktop that lacks some service still opens and names it among the notices.
  virtual bool open(char* why, int whySize) = 0;

  // Lets go of everything the program holds on the desktop (grabs, keys held down, the
  // connections). Safe to call twice, and at exit.
  virtual void close() = 0;

  // Lines for standard error after open(): a missing service, a hotkey the desktop keeps for
  // itself and how to free it. Empty when all is well.
  virtual std::vector<std::string> startupNotices() = 0;

  // The directory of the data files with a trailing separator, made when missing; "" with
  // `error` when it cannot be had.
  virtual std::string dataDirectory(std::string& error) = 0;

  // The running program's own file, to find what is shipped beside it; "" when unknown.
  virtual std::string programFile() = 0;

  // From now on a request from outside to end the program (a termination signal, the end of
  // the desktop session) calls `onQuitRequest` inside the program's wait, never in the middle
  // of its own code, with what asked ("SIGTERM", "SIGHUP", "Control+C").
  virtual void watchQuitRequests(void (*onQuitRequest)(const char* cause)) = 0;

  // From now on, when the desktop goes away under the program (the display server ends, our
  // window is killed), `onLost` is called once, at once, from inside whatever the program
  // was doing (it may use no window), and then the program ends with exit status 1.
  virtual void watchDesktopLoss(void (*onLost)()) = 0;

  // Another start of the program found `dataDirectory` held: brings the main window of the
  // instance that holds it to the front when that instance runs on this same desktop (it
  // called announceInstance). false when no such instance answers here. Needs no open().
  virtual bool activateRunningInstance(const std::string& dataDirectory) = 0;

  // After open(): makes this instance the one that activateRunningInstance finds for
  // `dataDirectory` on this desktop; such a request then brings our main window to the front.
  virtual void announceInstance(const std::string& dataDirectory) = 0;
};

// The backend's one host. Defined by the backend's program-host file; the program links one.
ProgramHost& programHost();

}  // namespace platform
