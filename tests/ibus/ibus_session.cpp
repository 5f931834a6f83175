#include "tests/ibus/ibus_session.h"

#include "tests/x11/xvfb_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace qmtest {

namespace {

constexpr const char* kSocket = "socket";

// Waits until `name` appears in `directory` (inotify; the timeout is a safety net).
bool waitCreated(int watch, const std::string& directory, const char* name, int timeoutMs) {
  const std::string path = directory + "/" + name;
  const long end = nowMs() + timeoutMs;
  for (;;) {
    if (access(path.c_str(), F_OK) == 0) return true;
    const long left = end - nowMs();
    if (left <= 0) return false;
    pollfd ready = {watch, POLLIN, 0};
    if (poll(&ready, 1, static_cast<int>(left)) > 0) {
      char events[4096];
      ssize_t ignored = read(watch, events, sizeof events);
      (void)ignored;
    }
  }
}

}  // namespace

pid_t IbusSession::startDaemon(const std::string& directory, const std::vector<std::string>& env,
                               const std::string& componentPath) {
  const int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  if (watch < 0) return 0;
  inotify_add_watch(watch, directory.c_str(), IN_CREATE);
  const std::string address = "unix:path=" + directory + "/" + kSocket;
  pid_t pid = fork();
  if (pid == 0) {
    setpgid(0, 0);   // the services it starts end with it
    prctl(PR_SET_PDEATHSIG, SIGKILL);   // and it ends with a test that is killed
    for (const std::string& variable : env) setVariable(variable);
    const std::string config = directory + "/config", cache = directory + "/cache";
    mkdir(config.c_str(), 0700);
    mkdir(cache.c_str(), 0700);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    if (!componentPath.empty()) setenv("IBUS_COMPONENT_PATH", componentPath.c_str(), 1);
    const std::string log = directory + "/daemon.log";
    int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out >= 0) {
      dup2(out, 1);
      dup2(out, 2);
    }
    const std::string addressOption = "--address=" + address;
    execlp("ibus-daemon", "ibus-daemon", "--single", "--panel=disable", "--emoji-extension=disable",
           "--cache=none", addressOption.c_str(), nullptr);
    _exit(127);
  }
  const bool up = pid > 0 && waitCreated(watch, directory, kSocket, 10000);
  close(watch);
  if (pid > 0 && !up) {
    stopProcess(pid);
    return 0;
  }
  return pid > 0 ? pid : 0;
}

bool IbusSession::start() {
  if (!desktop_.start(false)) return fail("the X server did not come up");
  if (!buses_.start(desktop_.display())) return fail(buses_.why());
  directory_ = desktop_.tempPath("ibus");
  if (mkdir(directory_.c_str(), 0700) != 0) return fail("cannot make " + directory_);
  address_ = "unix:path=" + directory_ + "/" + kSocket;
  daemon_ = startDaemon(directory_, buses_.environment());
  if (!daemon_) return fail("ibus-daemon did not come up (is the ibus package installed?)");
  // Every program the test starts from now on (quillmate, the applications) is of this
  // session; the test process is one test's alone.
  for (const std::string& variable : environment()) setVariable(variable);
  if (!panel_.start(address_)) return fail("the IBus daemon does not answer");
  return true;
}

std::vector<std::string> IbusSession::environment() const {
  std::vector<std::string> env = buses_.environment();
  env.push_back("IBUS_ADDRESS=" + address_);
  env.push_back("GTK_IM_MODULE=ibus");
  env.push_back("XDG_CONFIG_HOME=" + directory_ + "/config");
  return env;
}

bool IbusSession::startQuillmate(const std::string& stderrFile) {
  if (!desktop_.startQuillmate(stderrFile)) return fail("quillmate-ibus did not show its window");
  if (!panel_.setGlobalEngine("quillmate")) return fail("the daemon did not take the engine");
  return true;
}

void IbusSession::stopDaemon() {
  if (daemon_) {
    kill(-daemon_, SIGTERM);   // and what it started, in its process group
    stopProcess(daemon_);
  }
  daemon_ = 0;
}

void IbusSession::stop() {
  if (desktop_.quillmateRunning()) desktop_.stopQuillmate();
  panel_.stop();
  stopDaemon();
  desktop_.stop();
  buses_.stop();
}

}  // namespace qmtest
