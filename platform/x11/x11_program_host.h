// File: platform/x11/x11_program_host.h
// The X11 backend's program host (platform/program_host.h): the desktop's connections, the
// notices about the server, the data directory of the XDG rules, termination signals read
// inside FLTK's wait, the server's loss, and the selection by which a second start finds the
// first. A backend whose own windows are FLTK windows on an X display too (the input method)
// builds its host on this one. The factory defines programHost().
#pragma once

#include "platform/program_host.h"

namespace platform::x11 {

// Termination signals are written into a pipe that FLTK's wait reads (kept in the backend's
// record, x11_backend.h).
struct QuitWatch {
  int pipe[2] = {-1, -1};
  void (*onQuitRequest)(const char* cause) = nullptr;
};

// The signals are ignored from now on, as nobody reads them any more, and the pipe closes.
void endQuitWatch(QuitWatch& watch);

class X11ProgramHost : public ProgramHost {
 public:
  bool open(char* why, int whySize) override;
  void close() override;
  // The main window shows them too, for a user who started the program from a menu.
  std::vector<std::string> startupNotices() override;
  std::string dataDirectory(std::string& error) override;
  std::string programFile() override;
  // SIGHUP comes at the end of the session (the terminal or the session manager going away),
  // SIGTERM and SIGINT from the user.
  void watchQuitRequests(void (*onQuitRequest)(const char* cause)) override;
  void watchDesktopLoss(void (*onLost)()) override;
  bool activateRunningInstance(const std::string& dataDirectory) override;
  void announceInstance(const std::string& dataDirectory) override;
};

}  // namespace platform::x11
