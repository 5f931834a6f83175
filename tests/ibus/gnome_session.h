// File: tests/ibus/gnome_session.h
// One GNOME session for a test: GNOME Shell headless under Wayland (a virtual monitor, with
// XWayland for quillmate's own windows) as an ordinary user (one made for the tests when they
// run as root: the whole test process becomes that user), in a session bus of its own, a
// second session bus standing in for the system bus, with Quillmate's IBus component and
// input source and the tests' probe extension (shell_probe/), which tells what the shell's
// candidate popup shows. Keys go in through the shell's RemoteDesktop interface. Every wait
// ends on a bus signal, a file or a process; timeouts are safety nets.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

struct _GDBusConnection;
struct _GMainContext;

namespace qmtest {

// What the shell's candidate popup shows.
struct ShellPopup {
  bool shown = false;
  std::vector<std::string> labels, candidates;
  std::string auxiliary;
  int x = 0, y = 0, width = 0, height = 0;                    // the popup on the screen
  int caretX = 0, caretY = 0, caretWidth = 0, caretHeight = 0;   // the caret it points at
};

class GnomeSession {
 public:
  ~GnomeSession() { stop(); }

  // Starts the session with these words in Quillmate's dictionary (and `setupTitle` as a
  // set-up application when not null); with `engine` false, Quillmate is no input source and
  // does not run. False with why() when something does not come up; skipped() when this
  // machine cannot run it at all.
  bool start(const std::vector<std::string>& words, const char* setupTitle, bool engine);
  void stop();
  const std::string& why() const { return why_; }
  bool skipped() const { return skipped_; }

  // Starts a native Wayland GTK application (argv) with stdout to `output`; waits until the
  // shell has focused a window titled `title`.
  pid_t startApplication(const std::vector<std::string>& argv, const std::string& title,
                         const std::string& output = "");
  int waitProcess(pid_t pid, int timeoutMs = 10000);

  // Keys through RemoteDesktop, each held `holdMs`: a key by its keysym name ("Return",
  // "ctrl+b", "ctrl+shift+F7"), text character by character, `msPerKey` apart.
  bool keys(const std::string& names, int holdMs = 5);
  bool type(const std::string& text, int msPerKey = 20, int holdMs = 5);

  // The shell's candidate popup: now, and the wait for `done` to hold.
  ShellPopup popup();
  bool waitPopup(bool (*done)(const ShellPopup&, const void*), const void* context,
                 int timeoutMs = 10000);
  bool waitCandidates(const std::vector<std::string>& candidates, int timeoutMs = 10000);
  bool waitPopupHidden(int timeoutMs = 10000);
  void click(int index);

  // Quillmate's main window is on XWayland's screen.
  bool waitQuillmateWindow(int timeoutMs = 15000);
  pid_t quillmatePid();

  // Files of the session's folder.
  std::string path(const std::string& name) const { return folder_ + "/" + name; }
  bool waitFileEquals(const std::string& file, const std::string& text, int timeoutMs = 10000);
  bool waitFileSettles(const std::string& file, const std::string& text, int quietMs = 10000);
  static std::string readFile(const std::string& file);
  std::string dataDirectory() const { return home_ + "/.local/share/quillmate/"; }

 private:
  bool fail(const std::string& why) {
    why_ = why;
    return false;
  }
  bool skip(const std::string& why) {
    skipped_ = true;
    return fail(why);
  }
  std::vector<std::string> environment() const;
  pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
              const std::string& output);
  int run(const std::vector<std::string>& argv);
  bool startBus(std::string* address, pid_t* pid);
  bool waitName(const char* name, int timeoutMs);
  bool call(const char* destination, const char* path, const char* interface, const char* method,
            void* parameters, void** reply = nullptr);
  bool keysym(unsigned keysym, bool pressed);
  bool overviewShown();
  // A yes-or-no question to the probe (false when it does not answer), and the wait for yes.
  bool probeSays(const char* question);
  bool waitProbe(const char* question, int timeoutMs);
  void pump(int timeoutMs);
  void endSessionProcesses();

  std::string folder_, home_, runtime_, why_;
  bool skipped_ = false;
  std::string sessionBus_, systemBus_;
  pid_t sessionBusPid_ = 0, systemBusPid_ = 0, shell_ = 0;
  std::vector<pid_t> children_;
  _GMainContext* context_ = nullptr;
  _GDBusConnection* bus_ = nullptr;
  std::string remoteSession_;
  unsigned changedSubscription_ = 0;
  int changes_ = 0;   // probe signals seen
};

}  // namespace qmtest
