// File: bench/latency_measures.h
// What the latency benchmarks on a real desktop (Xvfb, Wine) measure with: the monotonic
// clock, percentiles, pauses between trials, a file watched with inotify until it holds what
// a trial typed, keys sent with XTEST, a process's CPU time, memory and context switches, and
// the line that sets a figure beside a reference's.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <dirent.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace qmbench {

inline double nowMs() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

// The value below which the share `p` (0..1) of the values lies, by the nearest rank.
inline double percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  size_t at = static_cast<size_t>(p * double(values.size() - 1) + 0.5);
  return values[std::min(at, values.size() - 1)];
}

// One line of a table of latencies: what was measured (left in a column `width` wide), our
// p50 and p95, those of `reference` measured in the same run, and what we add at p95.
inline void printAgainstReference(const char* what, int width, const std::vector<double>& ours,
                                  const char* reference, const std::vector<double>& theirs) {
  const double p50 = percentile(ours, 0.5), p95 = percentile(ours, 0.95);
  const double m50 = percentile(theirs, 0.5), m95 = percentile(theirs, 0.95);
  std::printf("%-*s p50 %6.3f ms  p95 %6.3f ms   %s p50 %6.3f ms  p95 %6.3f ms   "
              "added at p95 %+.3f ms\n",
              width, what, p50, p95, reference, m50, m95, p95 - m95);
}

inline void pauseMs(int ms) {
  timespec pause = {ms / 1000, (ms % 1000) * 1000L * 1000L};
  nanosleep(&pause, nullptr);
}

inline long fileSize(const std::string& file) {
  struct stat info;
  return stat(file.c_str(), &info) == 0 ? static_cast<long>(info.st_size) : 0;
}

// Sleeps on inotify until `done(content)` holds for the file, or the time is over.
inline bool waitFile(const std::string& file, const std::function<bool(const std::string&)>& done,
                     int timeoutMs = 5000) {
  int watcher = inotify_init1(IN_NONBLOCK);
  inotify_add_watch(watcher, file.c_str(), IN_MODIFY);
  double end = nowMs() + timeoutMs;
  bool ok = false;
  for (;;) {
    std::ifstream in(file, std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (done(content)) {
      ok = true;
      break;
    }
    double left = end - nowMs();
    if (left <= 0) break;
    pollfd p = {watcher, POLLIN, 0};
    poll(&p, 1, static_cast<int>(left));
    char buffer[4096];
    while (read(watcher, buffer, sizeof buffer) > 0) {
    }
  }
  close(watcher);
  return ok;
}

// User and system CPU time of a process so far, in milliseconds, read from its CPU-time
// clock (nanoseconds; /proc's figures count in ticks of 10 ms).
inline double cpuMs(pid_t pid) {
  clockid_t clock;
  timespec used;
  if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &used) != 0) return 0;
  return used.tv_sec * 1000.0 + used.tv_nsec / 1e6;
}

// Keys pressed and released with XTEST from a connection of the benchmark's own, so that each
// one's send time is known exactly.
class TestKeyboard {
 public:
  explicit TestKeyboard(const std::string& display) : display_(XOpenDisplay(display.c_str())) {}
  ~TestKeyboard() {
    if (display_) XCloseDisplay(display_);
  }
  TestKeyboard(const TestKeyboard&) = delete;
  TestKeyboard& operator=(const TestKeyboard&) = delete;

  bool isOpen() const { return display_ != nullptr; }
  // One press or release, sent with the next flush.
  void tap(KeySym keysym, bool press) {
    XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, keysym), press, CurrentTime);
  }
  // A press and its release, sent at once.
  void stroke(KeySym keysym) {
    tap(keysym, true);
    tap(keysym, false);
    flush();
  }
  void flush() { XFlush(display_); }

 private:
  Display* display_;
};

struct ProcessStats {
  long rssKb = 0;
  long switches = 0;   // voluntary and involuntary, all threads
};

inline long statusValue(const std::string& file, const std::string& key) {
  std::ifstream in(file);
  std::string word;
  long value = 0;
  while (in >> word)
    if (word == key && in >> value) return value;
  return 0;
}

inline ProcessStats processStats(pid_t pid) {
  ProcessStats stats;
  std::string base = "/proc/" + std::to_string(pid);
  stats.rssKb = statusValue(base + "/status", "VmRSS:");
  if (DIR* tasks = opendir((base + "/task").c_str())) {
    while (dirent* task = readdir(tasks)) {
      if (task->d_name[0] == '.') continue;
      std::string status = base + "/task/" + task->d_name + "/status";
      stats.switches += statusValue(status, "voluntary_ctxt_switches:") +
                        statusValue(status, "nonvoluntary_ctxt_switches:");
    }
    closedir(tasks);
  }
  return stats;
}

}  // namespace qmbench
