#include "tests/x11/xvfb_server.h"

#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace qmtest {

namespace {

pid_t spawnWithDisplay(const std::string& display, const std::vector<std::string>& argv,
                       const std::vector<std::string>& env = {}) {
  pid_t pid = fork();
  if (pid != 0) return pid < 0 ? 0 : pid;
  setenv("DISPLAY", display.c_str(), 1);
  for (const std::string& variable : env) setVariable(variable);
  int devnull = open("/dev/null", O_RDWR);
  if (devnull >= 0) {
    dup2(devnull, 0);
    if (!getenv("QM_TEST_CHILD_OUTPUT")) {
      dup2(devnull, 1);
      dup2(devnull, 2);
    }
  }
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  execvp(args[0], args.data());
  _exit(127);
}

}  // namespace

void setVariable(const std::string& assignment) {
  const size_t equals = assignment.find('=');
  if (equals != std::string::npos)
    setenv(assignment.substr(0, equals).c_str(), assignment.substr(equals + 1).c_str(), 1);
}

long nowMs() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000L + t.tv_nsec / 1000000L;
}

bool XvfbServer::start(const std::vector<std::string>& extra) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  pid_ = fork();
  if (pid_ == 0) {
    close(fds[0]);
    int devnull = open("/dev/null", O_RDWR);
    if (devnull >= 0) {
      dup2(devnull, 0);
      dup2(devnull, 1);
      dup2(devnull, 2);
    }
    std::string fd = std::to_string(fds[1]);
    std::vector<std::string> words = {"Xvfb", "-displayfd", fd, "-screen", "0", "1280x800x24",
                                      "-nolisten", "tcp", "-noreset"};
    words.insert(words.end(), extra.begin(), extra.end());
    std::vector<char*> args;
    for (std::string& w : words) args.push_back(w.data());
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  close(fds[1]);
  if (pid_ < 0) {
    close(fds[0]);
    pid_ = 0;
    return false;
  }
  char number[16] = {};
  int used = 0;
  pollfd p = {fds[0], POLLIN, 0};
  long end = nowMs() + 10000;
  while (used < 15 && nowMs() < end) {
    if (poll(&p, 1, 200) <= 0) continue;
    ssize_t n = read(fds[0], number + used, 1);
    if (n <= 0) break;
    if (number[used] == '\n') break;
    ++used;
  }
  close(fds[0]);
  number[used] = 0;
  if (used == 0) {
    stop();
    return false;
  }
  name_ = std::string(":") + number;
  return true;
}

void XvfbServer::stop() {
  if (pid_) stopProcess(pid_);
  pid_ = 0;
}

pid_t XvfbServer::spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
  return spawnWithDisplay(name_, argv, env);
}

int waitProcess(pid_t pid, int timeoutMs) {
  int status = 0;
  int descriptor = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  long end = nowMs() + timeoutMs;
  for (;;) {
    pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0) {
      if (descriptor >= 0) close(descriptor);
      return -1;
    }
    long left = end - nowMs();
    if (left <= 0) {
      if (descriptor >= 0) close(descriptor);
      return -1;
    }
    pollfd p = {descriptor, POLLIN, 0};
    poll(&p, descriptor >= 0 ? 1 : 0, static_cast<int>(left < 50 || descriptor < 0 ? (left < 50 ? left : 50) : left));
  }
  if (descriptor >= 0) close(descriptor);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

void stopProcess(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  for (int i = 0; i < 100; ++i) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return;
    usleep(10000);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

std::string makeTemporaryDirectory(const std::string& prefix) {
  std::error_code error;
  std::filesystem::path directory = std::filesystem::temp_directory_path(error);
  if (error) directory = "/tmp";
  std::string pattern = (directory / (prefix + "XXXXXX")).string();
  return mkdtemp(pattern.data()) ? pattern : std::string();
}

int runProgram(const std::string& display, const std::vector<std::string>& argv) {
  pid_t pid = spawnWithDisplay(display, argv);
  if (!pid) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool waitForEvent(Display* display, const std::function<bool()>& done, int timeoutMs) {
  long end = nowMs() + timeoutMs;
  for (;;) {
    while (XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
    }
    if (done()) return true;
    long left = end - nowMs();
    if (left <= 0) return false;
    pollfd p = {ConnectionNumber(display), POLLIN, 0};
    poll(&p, 1, static_cast<int>(left < 100 ? left : 100));
  }
}

bool waitOnFd(int fd, const std::function<void()>& drain, const std::function<bool()>& done,
              int timeoutMs) {
  long end = nowMs() + timeoutMs;
  for (;;) {
    drain();
    if (done()) return true;
    long left = end - nowMs();
    if (left <= 0) return false;
    pollfd p = {fd, POLLIN, 0};
    poll(&p, 1, static_cast<int>(left));
  }
}

namespace {

Window searchTitle(Display* display, Window window, const char* title, int depth) {
  // WM_NAME as STRING or, as browsers set it, UTF8_STRING: both compare byte for byte.
  XTextProperty name = {};
  if (XGetWMName(display, window, &name) && name.value) {
    bool match = name.format == 8 && std::strlen(title) == name.nitems &&
                 std::memcmp(name.value, title, name.nitems) == 0;
    XFree(name.value);
    if (match) return window;
  }
  if (depth >= 3) return 0;
  Window root, parent, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, window, &root, &parent, &children, &count)) return 0;
  Window found = 0;
  for (unsigned i = 0; i < count && !found; ++i)
    found = searchTitle(display, children[i], title, depth + 1);
  if (children) XFree(children);
  return found;
}

}  // namespace

Window findWindowByTitle(Display* display, const char* title) {
  return searchTitle(display, DefaultRootWindow(display), title, 0);
}

}  // namespace qmtest
