// File: tests/wayland/sway_session.h
// One test desktop on Wayland: a private headless sway (1280x800, XWayland on) inside its own
// D-Bus session, run as an ordinary user (sway refuses root: when the test runs as root, a
// user is made for it), with a private 0700 runtime directory. Programs start inside the
// session through `swaymsg exec` and a small launcher script of each start, which records
// their pid, output and exit status in files; the test itself is a client of the compositor
// too (toplevels, its own keyboard). Every wait ends on an event (inotify on the session's
// folder, the compositor's events); timeouts are safety nets.
#pragma once

#include "platform/wayland/connection.h"
#include "platform/wayland/toplevels.h"

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace qmtest {

long nowMs();

// A program started inside the session.
struct Launched {
  std::string id;   // names its files in the session folder: ID.out, ID.err, ID.status
  pid_t pid = 0;
};

class SwaySession {
 public:
  ~SwaySession() { stop(); }

  // Makes the user (as root), the folder, the configuration (with `extraConfig` lines), and
  // starts sway; connects the test's own client. False, with why(), when it does not come up.
  bool start(const std::string& extraConfig = "");
  // `swaymsg exit`, then waits for the session's end (ends it by force after a while).
  void stop();
  const std::string& why() const { return why_; }

  // Paths in the session folder, which the session's user owns.
  std::string path(const std::string& name) const { return folder_ + "/" + name; }
  const std::string& folder() const { return folder_; }
  const std::string& runtimeDirectory() const { return runtime_; }
  const std::string& waylandDisplay() const { return display_; }   // "wayland-N"
  uid_t uid() const { return uid_; }
  gid_t gid() const { return gid_; }

  // Starts argv inside the session (with these "NAME=value" variables) and waits until its
  // pid is known. False when it does not start.
  bool launch(const std::vector<std::string>& argv, const std::vector<std::string>& env,
              Launched* launched);
  // Waits for its end; its exit status, -1 when it runs on after `timeoutMs`.
  int waitEnd(const Launched& launched, int timeoutMs = 10000);
  bool running(const Launched& launched) const;
  void terminate(const Launched& launched);   // SIGTERM
  std::string output(const Launched& launched) const { return readFile(path(launched.id + ".out")); }
  std::string errors(const Launched& launched) const { return readFile(path(launched.id + ".err")); }

  // swaymsg with these arguments, as a client of the session's IPC socket; its exit status.
  int swaymsg(const std::vector<std::string>& args);
  // A PNG of the whole output, taken with grim.
  bool screenshot(const std::string& file);

  // The test's own connection, and the toplevels it sees.
  platform::wayland::Connection& connection() { return connection_; }
  const platform::wayland::Toplevels& toplevels() const { return toplevels_; }
  // Dispatches the test's connection until `done` or the time is over.
  bool waitCompositor(const std::function<bool()>& done, int timeoutMs = 5000);
  // Waits until the activated toplevel has this title.
  bool waitActivated(const std::string& title, int timeoutMs = 10000);

  // Waits (inotify on the file's folder) until `done` holds, looking again at every change
  // there.
  bool waitFiles(const std::function<bool()>& done, int timeoutMs = 5000);
  bool waitFileContains(const std::string& file, const std::string& text, int timeoutMs = 5000);
  static std::string readFile(const std::string& file);
  bool writeFile(const std::string& file, const std::string& text) const;

 private:
  pid_t spawnAsUser(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                    const std::string& outputFile);
  std::vector<std::string> sessionEnvironment() const;

  std::string why_;
  std::string folder_, runtime_, home_, display_, ipcSocket_;
  uid_t uid_ = 0;
  gid_t gid_ = 0;
  pid_t session_ = 0;   // dbus-run-session, with sway below it
  pid_t watcher_ = 0;
  int watchPipe_ = -1;
  int inotify_ = -1;
  int launches_ = 0;
  platform::wayland::Connection connection_;
  platform::wayland::Toplevels toplevels_;
};

}  // namespace qmtest
