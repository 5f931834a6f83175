#include "tests/wayland/sway_session.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace qmtest {

namespace {

// The user the sessions run as when the tests run as root.
constexpr const char* kUser = "qmwaytest";

long remaining(long end) {
  const long left = end - nowMs();
  return left > 0 ? left : 0;
}

// Runs argv to its end as a child of ours; its exit status, -1 when it could not run.
int runHere(const std::vector<std::string>& argv, const std::vector<std::string>& env,
            bool quiet = false) {
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    const int devnull = open("/dev/null", O_RDWR);
    dup2(devnull, 0);
    if (!getenv("QM_TEST_CHILD_OUTPUT")) dup2(devnull, 1);
    if (quiet) dup2(devnull, 2);
    std::vector<char*> args, vars;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& v : env) vars.push_back(const_cast<char*>(v.c_str()));
    vars.push_back(nullptr);
    execvpe(args[0], args.data(), vars.data());
    _exit(127);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The user of the sessions: made when missing (several tests may try at once: one wins).
bool sessionUser(uid_t* uid, gid_t* gid, std::string* why) {
  if (geteuid() != 0) {
    *uid = geteuid();
    *gid = getegid();
    return true;
  }
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (const passwd* user = getpwnam(kUser)) {
      *uid = user->pw_uid;
      *gid = user->pw_gid;
      return true;
    }
    runHere({"useradd", "--system", "--no-create-home", "--home-dir", "/nonexistent", "--shell",
             "/usr/sbin/nologin", kUser},
            {"PATH=/usr/sbin:/usr/bin:/sbin:/bin"});
  }
  *why = std::string("cannot make the user ") + kUser;
  return false;
}

std::string quoted(const std::string& word) {
  std::string out = "'";
  for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

}  // namespace

long nowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000L + t.tv_nsec / 1000000L;
}

std::string SwaySession::readFile(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool SwaySession::writeFile(const std::string& file, const std::string& text) const {
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) return false;
  }
  return chown(file.c_str(), uid_, gid_) == 0 || geteuid() != 0;
}

std::vector<std::string> SwaySession::sessionEnvironment() const {
  std::vector<std::string> env = {
      "HOME=" + home_, "XDG_RUNTIME_DIR=" + runtime_, "PATH=/usr/local/bin:/usr/bin:/bin",
      "XDG_CONFIG_HOME=" + home_ + "/.config", "XDG_DATA_HOME=" + home_ + "/.local/share",
      "XDG_CACHE_HOME=" + home_ + "/.cache", "LANG=C.UTF-8", "WLR_BACKENDS=headless",
      "WLR_LIBINPUT_NO_DEVICES=1", "WLR_RENDERER=pixman", "USER=" + std::string(kUser)};
  // Under the sanitizers their settings reach the programs under test.
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
    if (const char* value = getenv(name)) env.push_back(std::string(name) + "=" + value);
  return env;
}

pid_t SwaySession::spawnAsUser(const std::vector<std::string>& argv,
                               const std::vector<std::string>& env, const std::string& outputFile) {
  const pid_t pid = fork();
  if (pid != 0) return pid < 0 ? 0 : pid;
  setsid();
  if (geteuid() == 0) {
    if (setgroups(0, nullptr) != 0 || setgid(gid_) != 0 || setuid(uid_) != 0) _exit(126);
  }
  if (chdir(folder_.c_str()) != 0) _exit(126);
  const int devnull = open("/dev/null", O_RDWR);
  dup2(devnull, 0);
  const int out = outputFile.empty() ? devnull
                                     : open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (!getenv("QM_TEST_CHILD_OUTPUT")) {
    dup2(out, 1);
    dup2(out, 2);
  }
  std::vector<char*> args, vars;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (const std::string& v : env) vars.push_back(const_cast<char*>(v.c_str()));
  vars.push_back(nullptr);
  execvpe(args[0], args.data(), vars.data());
  _exit(127);
}

bool SwaySession::start(const std::string& extraConfig) {
  if (!sessionUser(&uid_, &gid_, &why_)) return false;
  char folder[] = "/tmp/qm-sway-XXXXXX";
  if (!mkdtemp(folder)) {
    why_ = "no temporary folder";
    return false;
  }
  folder_ = folder;
  runtime_ = folder_ + "/run";
  home_ = folder_ + "/home";
  for (const std::string& dir : {runtime_, home_}) mkdir(dir.c_str(), 0700);
  for (const std::string& dir : {folder_, runtime_, home_})
    if (geteuid() == 0 && chown(dir.c_str(), uid_, gid_) != 0) {
      why_ = "cannot give " + dir + " to the session's user";
      return false;
    }
  writeFile(path("config"), "output HEADLESS-1 resolution 1280x800 position 0 0\n"
                            "xwayland enable\n"
                            "focus_follows_mouse no\n" +
                                extraConfig);
  inotify_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  inotify_add_watch(inotify_, runtime_.c_str(), IN_CREATE | IN_MOVED_TO);
  inotify_add_watch(inotify_, folder_.c_str(), IN_CREATE | IN_MOVED_TO | IN_CLOSE_WRITE | IN_MODIFY);
  session_ = spawnAsUser({"dbus-run-session", "--", "sway", "-c", path("config")},
                         sessionEnvironment(), path("sway.log"));
  if (!session_) {
    why_ = "cannot start dbus-run-session";
    return false;
  }
  // A watcher ends the session when the test ends without stop(), a crash included: it
  // waits for the end of a pipe that only this process holds open.
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) == 0) {
    const pid_t session = session_;
    watcher_ = fork();
    if (watcher_ == 0) {
      ::close(pipeFds[1]);
      char byte;
      while (read(pipeFds[0], &byte, 1) > 0) {
      }
      kill(-session, SIGKILL);
      _exit(0);
    }
    ::close(pipeFds[0]);
    watchPipe_ = pipeFds[1];
  }
  // The compositor's socket and its IPC socket appear in the runtime folder.
  const bool up = waitFiles([this] {
    DIR* dir = opendir(runtime_.c_str());
    if (!dir) return false;
    while (dirent* e = readdir(dir)) {
      const std::string name = e->d_name;
      if (name.rfind("wayland-", 0) == 0 && name.find('.') == std::string::npos) display_ = name;
      if (name.rfind("sway-ipc.", 0) == 0) ipcSocket_ = runtime_ + "/" + name;
    }
    closedir(dir);
    return !display_.empty() && !ipcSocket_.empty();
  }, 10000);
  if (!up) {
    why_ = "sway did not come up: " + readFile(path("sway.log"));
    return false;
  }
  // XWayland takes the first free display of 33; a machine that runs more X servers has
  // none left for it.
  const std::string log = readFile(path("sway.log"));
  if (log.find("Failed to start Xwayland") != std::string::npos) {
    why_ = "sway could not start XWayland (no free X display?): " +
           log.substr(log.rfind('\n', log.find("Failed to start Xwayland")) + 1);
    return false;
  }
  char why[256] = "";
  if (!connection_.open((runtime_ + "/" + display_).c_str(), why, sizeof why)) {
    why_ = why;
    return false;
  }
  toplevels_.bind(connection_);
  connection_.roundtrip();
  return true;
}

void SwaySession::stop() {
  if (!session_) return;
  toplevels_.destroy();
  connection_.close();
  swaymsg({"exit"});
  int status = 0;
  const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, session_, 0));
  if (pidfd >= 0) {
    pollfd p = {pidfd, POLLIN, 0};
    poll(&p, 1, 5000);
    ::close(pidfd);
  }
  if (waitpid(session_, &status, WNOHANG) == 0) {
    kill(-session_, SIGKILL);
    waitpid(session_, &status, 0);
  }
  session_ = 0;
  if (watchPipe_ >= 0) ::close(watchPipe_);
  if (watcher_ > 0) waitpid(watcher_, &status, 0);
  watchPipe_ = -1;
  watcher_ = 0;
  if (inotify_ >= 0) ::close(inotify_);
  inotify_ = -1;
  // Programs of the session may still be writing their last lines: what they leave is small.
  if (!getenv("QM_TEST_KEEP")) runHere({"rm", "-rf", folder_}, {"PATH=/usr/bin:/bin"}, true);
}

int SwaySession::swaymsg(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {"swaymsg", "-s", ipcSocket_};
  argv.insert(argv.end(), args.begin(), args.end());
  return runHere(argv, {"PATH=/usr/bin:/bin"}, args.size() == 1 && args[0] == "exit");
}

bool SwaySession::screenshot(const std::string& file) {
  return runHere({"grim", file}, {"PATH=/usr/bin:/bin", "XDG_RUNTIME_DIR=" + runtime_,
                                  "WAYLAND_DISPLAY=" + display_}) == 0;
}

bool SwaySession::launch(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                         Launched* launched) {
  const std::string id = "launch" + std::to_string(++launches_);
  std::string script = "#!/bin/sh\n";
  for (const std::string& v : env) {
    const size_t equals = v.find('=');
    if (equals == std::string::npos) continue;
    script += "export " + v.substr(0, equals) + "=" + quoted(v.substr(equals + 1)) + "\n";
  }
  std::string command;
  for (const std::string& a : argv) command += quoted(a) + " ";
  script += command + "</dev/null >" + id + ".out 2>" + id + ".err &\n" +
            "echo $! >" + id + ".pid.new && mv " + id + ".pid.new " + id + ".pid\n" +
            "wait $!\necho $? >" + id + ".status.new && mv " + id + ".status.new " + id +
            ".status\n";
  // Run from the session folder, under a name with no comma (swaymsg exec splits there).
  const std::string file = path(id + ".sh");
  if (!writeFile(file, "cd " + folder_ + "\n" + script) || chmod(file.c_str(), 0755) != 0) return false;
  if (swaymsg({"exec", file}) != 0) return false;
  const std::string pidFile = path(id + ".pid");
  if (!waitFiles([&] { return access(pidFile.c_str(), F_OK) == 0; }, 10000)) return false;
  launched->id = id;
  launched->pid = static_cast<pid_t>(std::atoi(readFile(pidFile).c_str()));
  return launched->pid > 0;
}

int SwaySession::waitEnd(const Launched& launched, int timeoutMs) {
  const std::string statusFile = path(launched.id + ".status");
  if (!waitFiles([&] { return access(statusFile.c_str(), F_OK) == 0; }, timeoutMs)) return -1;
  return std::atoi(readFile(statusFile).c_str());
}

bool SwaySession::running(const Launched& launched) const {
  return access(path(launched.id + ".status").c_str(), F_OK) != 0 && kill(launched.pid, 0) == 0;
}

void SwaySession::terminate(const Launched& launched) {
  if (running(launched)) kill(launched.pid, SIGTERM);
}

bool SwaySession::waitFiles(const std::function<bool()>& done, int timeoutMs) {
  const long end = nowMs() + timeoutMs;
  for (;;) {
    if (done()) return true;
    const long left = remaining(end);
    if (left == 0) return false;
    pollfd p = {inotify_, POLLIN, 0};
    poll(&p, 1, static_cast<int>(left < 1000 ? left : 1000));
    char events[4096];
    while (read(inotify_, events, sizeof events) > 0) {
    }
  }
}

bool SwaySession::waitFileContains(const std::string& file, const std::string& text, int timeoutMs) {
  return waitFiles([&] { return readFile(file).find(text) != std::string::npos; }, timeoutMs);
}

bool SwaySession::waitCompositor(const std::function<bool()>& done, int timeoutMs) {
  const long end = nowMs() + timeoutMs;
  for (;;) {
    if (!connection_.dispatchPending()) return false;
    if (done()) return true;
    const long left = remaining(end);
    if (left == 0) return false;
    pollfd p = {connection_.fd(), POLLIN, 0};
    poll(&p, 1, static_cast<int>(left));
  }
}

bool SwaySession::waitActivated(const std::string& title, int timeoutMs) {
  return waitCompositor([&] {
    const platform::wayland::Toplevel* t = toplevels_.activated();
    return t && t->title == title;
  }, timeoutMs);
}

}  // namespace qmtest
