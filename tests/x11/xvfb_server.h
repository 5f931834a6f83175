// File: tests/x11/xvfb_server.h
// Test helpers for the X11 backend: a private Xvfb server (its display number chosen by the
// server itself, so parallel tests never collide), child processes on it (xterm, openbox,
// xdotool), and waits that end on X events, with a timeout only as a safety net.
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace qmtest {

class XvfbServer {
 public:
  XvfbServer() = default;
  ~XvfbServer() { stop(); }

  // Starts Xvfb with a 1280x800 screen and the further server options `extra` (such as
  // "-extension", "RECORD"); returns false when it does not come up.
  bool start(const std::vector<std::string>& extra = {});
  void stop();
  const std::string& name() const { return name_; }   // ":N"
  pid_t pid() const { return pid_; }

  // Starts a program with DISPLAY set to this server and the variables of `env` ("NAME=value");
  // returns its pid (0 on failure).
  pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env = {});

 private:
  pid_t pid_ = 0;
  std::string name_;
};

// Sets the variable of "NAME=value" in this process's environment.
void setVariable(const std::string& assignment);

// Milliseconds of the monotonic clock, for deadlines.
long nowMs();

// Ends a child process (TERM, then KILL after a second) and reaps it.
void stopProcess(pid_t pid);

// Waits for a child to end, sleeping on a process descriptor; returns its exit status, or -1
// when it did not end within the time (it is left running).
int waitProcess(pid_t pid, int timeoutMs);

// Makes a fresh directory (mode 0700) named `prefix` and six random characters in the
// temporary directory ($TMPDIR, else /tmp); its path, empty when it cannot be made.
std::string makeTemporaryDirectory(const std::string& prefix);

// Runs a program to its end with DISPLAY set; returns its exit status (-1 when it failed).
int runProgram(const std::string& display, const std::vector<std::string>& argv);

// Calls `done` after every event on `display` (and once at first) until it returns true or
// `timeoutMs` pass. Returns whether it became true.
bool waitForEvent(Display* display, const std::function<bool()>& done, int timeoutMs = 5000);

// Waits for readable input on a descriptor; calls `drain` on each wakeup until `done`.
bool waitOnFd(int fd, const std::function<void()>& drain, const std::function<bool()>& done,
              int timeoutMs = 5000);

// The top-level window (child of the root, or the client inside a frame) whose WM_NAME is
// `title`, 0 when none.
Window findWindowByTitle(Display* display, const char* title);

}  // namespace qmtest
