#include "tests/ibus/gnome_session.h"

#include "tests/x11/desktop_session.h"
#include "tests/x11/xvfb_server.h"

#include <X11/Xlib.h>
#include <dirent.h>
#include <fcntl.h>
#include <gio/gio.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <chrono>
#include <thread>

namespace qmtest {

namespace {

// The user of the sessions when the tests run as root.
constexpr const char* kUser = "qmgnometest";
constexpr const char* kProbeUuid = "quillmate-probe@tests.quillmate";
constexpr const char* kProbe = "org.quillmate.ShellProbe";
constexpr const char* kRemoteDesktop = "org.gnome.Mutter.RemoteDesktop";

// Becomes the sessions' user (made when missing; several tests may try at once: one wins).
bool becomeSessionUser(const std::string& folder, std::string* why) {
  if (geteuid() != 0) return true;
  const passwd* user = getpwnam(kUser);
  for (int attempt = 0; !user && attempt < 2; ++attempt) {
    const std::string command = std::string("PATH=/usr/sbin:/usr/bin:/sbin:/bin useradd --system "
                                            "--no-create-home --home-dir /nonexistent --shell "
                                            "/usr/sbin/nologin ") + kUser + " 2>/dev/null";
    if (std::system(command.c_str()) != 0) {}
    user = getpwnam(kUser);
  }
  if (!user) {
    *why = std::string("cannot make the user ") + kUser;
    return false;
  }
  const uid_t uid = user->pw_uid;
  const gid_t gid = user->pw_gid;
  std::error_code error;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error))
    if (lchown(entry.path().c_str(), uid, gid) != 0) {}
  if (chown(folder.c_str(), uid, gid) != 0 || setgroups(0, nullptr) != 0 || setgid(gid) != 0 ||
      setuid(uid) != 0) {
    *why = "cannot become the user " + std::string(kUser);
    return false;
  }
  return true;
}

// A key of a US keyboard: its keysym and whether Shift gives it.
struct KeyOfCharacter {
  unsigned keysym;
  bool shift;
};
KeyOfCharacter keyOf(char c) {
  static const char shifted[] = "~!@#$%^&*()_+{}|:\"<>?";
  static const char unshifted[] = "`1234567890-=[]\\;',./";
  if (c >= 'A' && c <= 'Z') return {static_cast<unsigned>(c - 'A' + 'a'), true};
  if (c == '\n' || c == '\r') return {0xFF0D, false};   // Return
  if (c == '\t') return {0xFF09, false};
  for (int i = 0; shifted[i]; ++i)
    if (shifted[i] == c) return {static_cast<unsigned char>(unshifted[i]), true};
  return {static_cast<unsigned char>(c), false};
}

constexpr unsigned kShiftL = 0xFFE1, kControlL = 0xFFE3, kAltL = 0xFFE9;

std::string quotedList(const std::vector<std::string>& items) {
  std::string out = "[";
  for (size_t i = 0; i < items.size(); ++i) out += (i ? ", " : "") + items[i];
  return out + "]";
}

}  // namespace

bool GnomeSession::start(const std::vector<std::string>& words, const char* setupTitle,
                         bool engine) {
  folder_ = makeTemporaryDirectory("qm-gnome-");
  if (folder_.empty()) return fail("cannot make the session's folder");
  chmod(folder_.c_str(), 0755);
  home_ = folder_ + "/home";
  runtime_ = folder_ + "/run";
  if (!becomeSessionUser(folder_, &why_)) return skip(why_);
  if (access(folder_.c_str(), W_OK) != 0 || access(QM_QUILLMATE_PATH, X_OK) != 0)
    return skip("the session's user cannot reach its folder or the program");
  mkdir(home_.c_str(), 0700);
  mkdir(runtime_.c_str(), 0700);

  // The probe extension, the component that starts the program from the build, the data.
  std::error_code error;
  const std::string extensions = home_ + "/.local/share/gnome-shell/extensions/" + kProbeUuid;
  std::filesystem::create_directories(extensions, error);
  std::filesystem::copy(QM_SHELL_PROBE_DIR, extensions, std::filesystem::copy_options::recursive, error);
  if (error) return fail("cannot copy the probe extension: " + error.message());
  const std::string components = folder_ + "/component";
  mkdir(components.c_str(), 0755);
  {
    // The program through a script that keeps what it says on standard error, which the
    // daemon would drop.
    const std::string starter = folder_ + "/quillmate-ibus";
    std::ofstream(starter) << "#!/bin/sh\nexec '" << QM_QUILLMATE_PATH << "' \"$@\" 2>>'"
                           << path("quillmate.log") << "'\n";
    chmod(starter.c_str(), 0755);
    std::string component = readFile(QM_COMPONENT_TEMPLATE);
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"@exec@", starter},
                                   {"@PROJECT_VERSION@", "0.1"}}) {
      for (size_t at; (at = component.find(from)) != std::string::npos;) component.replace(at, from.size(), to);
    }
    std::ofstream(components + "/quillmate.xml") << component;
  }
  std::filesystem::create_directories(dataDirectory(), error);
  chmod(dataDirectory().c_str(), 0700);
  if (!writeProgramData(dataDirectory(), folder_, words, setupTitle)) return fail("qmdict did not write the dictionary");

  for (const std::string& variable : environment()) setVariable(variable);
  if (!startBus(&systemBus_, &systemBusPid_) || !startBus(&sessionBus_, &sessionBusPid_))
    return skip("dbus-daemon does not start");
  setenv("DBUS_SESSION_BUS_ADDRESS", sessionBus_.c_str(), 1);
  setenv("DBUS_SYSTEM_BUS_ADDRESS", systemBus_.c_str(), 1);

  std::vector<std::string> sources = {"('xkb', 'us')"};
  if (engine) sources.insert(sources.begin(), "('ibus', 'quillmate')");
  const std::vector<std::vector<std::string>> settings = {
      {"org.gnome.desktop.input-sources", "sources", quotedList(sources)},
      {"org.gnome.shell", "enabled-extensions", std::string("['") + kProbeUuid + "']"},
      {"org.gnome.shell", "disable-user-extensions", "false"},
      {"org.gnome.shell", "welcome-dialog-last-shown-version", "'100'"},
      {"org.gnome.desktop.interface", "toolkit-accessibility", "true"},
  };
  for (const auto& setting : settings)
    if (run({"gsettings", "set", setting[0], setting[1], setting[2]}) != 0)
      return fail("gsettings set " + setting[0] + " " + setting[1]);

  context_ = g_main_context_new();
  g_main_context_push_thread_default(context_);
  bus_ = g_dbus_connection_new_for_address_sync(
      sessionBus_.c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, nullptr);
  if (!bus_) return fail("cannot connect to the session bus");
  changedSubscription_ = g_dbus_connection_signal_subscribe(
      bus_, nullptr, kProbe, "Changed", "/org/quillmate/ShellProbe", nullptr,
      G_DBUS_SIGNAL_FLAGS_NONE,
      [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant*,
         gpointer self) { ++static_cast<GnomeSession*>(self)->changes_; },
      this, nullptr);

  std::vector<std::string> shellEnv = {
      "IBUS_COMPONENT_PATH=" + components + ":/usr/share/ibus/component",
      "DBUS_SESSION_BUS_ADDRESS=" + sessionBus_, "DBUS_SYSTEM_BUS_ADDRESS=" + systemBus_};
  if (const char* trace = getenv("QM_IBUS_TRACE")) shellEnv.push_back(std::string("QM_IBUS_TRACE=") + trace);
  shell_ = spawn({"gnome-shell", "--headless", "--wayland", "--virtual-monitor", "1280x800"},
                 shellEnv, path("shell.log"));
  if (!shell_) return fail("gnome-shell does not start");
  if (!waitName(kProbe, 30000) || !waitName(kRemoteDesktop, 5000))
    return fail("GNOME Shell did not come up (see " + path("shell.log") + ")");

  GVariant* reply = nullptr;
  if (!call(kRemoteDesktop, "/org/gnome/Mutter/RemoteDesktop", kRemoteDesktop, "CreateSession",
            nullptr, reinterpret_cast<void**>(&reply)))
    return fail("no RemoteDesktop session");
  const gchar* session = nullptr;
  g_variant_get(reply, "(&o)", &session);
  remoteSession_ = session;
  g_variant_unref(reply);
  if (!call(kRemoteDesktop, remoteSession_.c_str(), "org.gnome.Mutter.RemoteDesktop.Session",
            "Start", nullptr))
    return fail("the RemoteDesktop session does not start");
  // Each session's first key is lost; the shell starts in the overview, whose search takes
  // the keys until Escape (which a shell still starting may lose too: sent until it hides).
  if (!waitProbe("StartedUp", 30000)) return fail("GNOME Shell does not finish its start-up");
  if (!keys("Shift_L")) return fail("no keys go in");
  for (int attempt = 0; attempt < 5 && overviewShown(); ++attempt) {
    if (!keys("Escape")) return fail("no keys go in");
    const long end = nowMs() + 2000;
    for (int seen = changes_; overviewShown() && nowMs() < end; seen = changes_)
      while (changes_ == seen && nowMs() < end) pump(static_cast<int>(end - nowMs()));
  }
  if (overviewShown()) return fail("the shell's overview does not go away");
  return true;
}

std::vector<std::string> GnomeSession::environment() const {
  std::vector<std::string> env = {
      "HOME=" + home_, "XDG_RUNTIME_DIR=" + runtime_, "XDG_CONFIG_HOME=" + home_ + "/.config",
      "XDG_DATA_HOME=" + home_ + "/.local/share", "XDG_CACHE_HOME=" + home_ + "/.cache",
      "LANG=C.UTF-8", "USER=" + std::string(kUser), "XDG_SESSION_TYPE=wayland",
      "PATH=/usr/local/bin:/usr/bin:/bin"};
  const char* lsan = getenv("LSAN_OPTIONS");
  env.push_back(std::string("LSAN_OPTIONS=") + (lsan ? std::string(lsan) + ":" : "") +
                "suppressions=" + QM_LSAN_SUPPRESSIONS);
  return env;
}

pid_t GnomeSession::spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                          const std::string& output) {
  const pid_t pid = fork();
  if (pid != 0) {
    if (pid > 0) children_.push_back(pid);
    return pid < 0 ? 0 : pid;
  }
  // A test that is killed takes the session along.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (chdir(folder_.c_str()) != 0) _exit(126);
  for (const std::string& variable : env) setVariable(variable);
  const int devnull = open("/dev/null", O_RDWR);
  dup2(devnull, 0);
  const int out = output.empty() ? devnull : open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  dup2(out, 1);
  if (!getenv("QM_TEST_CHILD_OUTPUT")) dup2(out, 2);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  execvp(args[0], args.data());
  _exit(127);
}

int GnomeSession::run(const std::vector<std::string>& argv) {
  const pid_t pid = spawn(argv, {}, "");
  return pid ? waitProcess(pid, 30000) : -1;
}

int GnomeSession::waitProcess(pid_t pid, int timeoutMs) {
  const int status = qmtest::waitProcess(pid, timeoutMs);
  if (status >= 0)
    for (size_t i = 0; i < children_.size(); ++i)
      if (children_[i] == pid) children_.erase(children_.begin() + static_cast<long>(i));
  return status;
}

bool GnomeSession::startBus(std::string* address, pid_t* pid) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  *pid = fork();
  if (*pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    close(fds[0]);
    const std::string option = "--print-address=" + std::to_string(fds[1]);
    const int devnull = open("/dev/null", O_RDWR);
    if (!getenv("QM_TEST_CHILD_OUTPUT")) dup2(devnull, 2);
    execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", option.c_str(), nullptr);
    _exit(127);
  }
  close(fds[1]);
  char line[512] = "";
  size_t used = 0;
  while (*pid > 0 && used < sizeof line - 1 && !std::memchr(line, '\n', used)) {
    pollfd ready = {fds[0], POLLIN, 0};
    if (poll(&ready, 1, 10000) <= 0) break;
    const ssize_t got = read(fds[0], line + used, sizeof line - 1 - used);
    if (got <= 0) break;
    used += static_cast<size_t>(got);
  }
  close(fds[0]);
  line[used] = 0;
  if (char* end = std::strchr(line, '\n')) *end = 0;
  *address = line;
  return !address->empty();
}

void GnomeSession::pump(int timeoutMs) {
  GSource* timeout = g_timeout_source_new(static_cast<guint>(timeoutMs > 0 ? timeoutMs : 0));
  bool expired = false;
  g_source_set_callback(timeout, [](gpointer flag) {
    *static_cast<bool*>(flag) = true;
    return G_SOURCE_REMOVE;
  }, &expired, nullptr);
  g_source_attach(timeout, context_);
  g_main_context_iteration(context_, TRUE);
  while (g_main_context_iteration(context_, FALSE)) {}
  g_source_destroy(timeout);
  g_source_unref(timeout);
}

bool GnomeSession::waitName(const char* name, int timeoutMs) {
  const long end = nowMs() + timeoutMs;
  unsigned owners = 0;
  const guint watch = g_bus_watch_name_on_connection(
      bus_, name, G_BUS_NAME_WATCHER_FLAGS_NONE,
      [](GDBusConnection*, const gchar*, const gchar*, gpointer count) {
        ++*static_cast<unsigned*>(count);
      },
      nullptr, &owners, nullptr);
  while (owners == 0 && nowMs() < end) pump(static_cast<int>(end - nowMs()));
  g_bus_unwatch_name(watch);
  return owners > 0;
}

bool GnomeSession::call(const char* destination, const char* objectPath, const char* interface,
                        const char* method, void* parameters, void** reply) {
  GError* error = nullptr;
  GVariant* result = g_dbus_connection_call_sync(bus_, destination, objectPath, interface, method,
                                                 static_cast<GVariant*>(parameters), nullptr,
                                                 G_DBUS_CALL_FLAGS_NONE, 10000, nullptr, &error);
  if (error) {
    if (getenv("QM_TEST_CHILD_OUTPUT")) std::fprintf(stderr, "%s: %s\n", method, error->message);
    g_error_free(error);
    return false;
  }
  if (reply)
    *reply = result;
  else
    g_variant_unref(result);
  return true;
}

bool GnomeSession::keysym(unsigned keysym, bool pressed) {
  return call(kRemoteDesktop, remoteSession_.c_str(), "org.gnome.Mutter.RemoteDesktop.Session",
              "NotifyKeyboardKeysym", g_variant_new("(ub)", keysym, pressed ? TRUE : FALSE));
}

bool GnomeSession::keys(const std::string& names, int holdMs) {
  std::istringstream words(names);
  std::string chord;
  while (words >> chord) {
    std::vector<unsigned> held;
    std::string rest = chord;
    for (size_t plus; (plus = rest.find('+')) != std::string::npos && plus > 0;) {
      const std::string modifier = rest.substr(0, plus);
      rest = rest.substr(plus + 1);
      held.push_back(modifier == "ctrl" ? kControlL : modifier == "shift" ? kShiftL : kAltL);
    }
    const unsigned key = rest.size() == 1 ? keyOf(rest[0]).keysym
                                          : static_cast<unsigned>(XStringToKeysym(rest.c_str()));
    if (key == 0) return false;
    for (unsigned modifier : held)
      if (!keysym(modifier, true)) return false;
    if (!keysym(key, true)) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
    if (!keysym(key, false)) return false;
    for (auto m = held.rbegin(); m != held.rend(); ++m)
      if (!keysym(*m, false)) return false;
  }
  return true;
}

bool GnomeSession::type(const std::string& text, int msPerKey, int holdMs) {
  for (char c : text) {
    const KeyOfCharacter key = keyOf(c);
    if (key.shift && !keysym(kShiftL, true)) return false;
    if (!keysym(key.keysym, true)) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
    if (!keysym(key.keysym, false)) return false;
    if (key.shift && !keysym(kShiftL, false)) return false;
    if (msPerKey > holdMs) std::this_thread::sleep_for(std::chrono::milliseconds(msPerKey - holdMs));
  }
  return true;
}

ShellPopup GnomeSession::popup() {
  ShellPopup shown;
  GVariant* reply = nullptr;
  if (!call(kProbe, "/org/quillmate/ShellProbe", kProbe, "State", nullptr,
            reinterpret_cast<void**>(&reply)))
    return shown;
  gboolean visible = FALSE;
  GVariantIter* labels = nullptr;
  GVariantIter* candidates = nullptr;
  const gchar* auxiliary = nullptr;
  GVariantIter* where = nullptr;
  GVariantIter* caret = nullptr;
  g_variant_get(reply, "(basas&saiai)", &visible, &labels, &candidates, &auxiliary, &where, &caret);
  shown.shown = visible;
  const gchar* text = nullptr;
  while (g_variant_iter_next(labels, "&s", &text)) shown.labels.push_back(text);
  while (g_variant_iter_next(candidates, "&s", &text)) shown.candidates.push_back(text);
  shown.auxiliary = auxiliary;
  int* popupFields[] = {&shown.x, &shown.y, &shown.width, &shown.height};
  int* caretFields[] = {&shown.caretX, &shown.caretY, &shown.caretWidth, &shown.caretHeight};
  gint32 value = 0;
  for (int i = 0; i < 4 && g_variant_iter_next(where, "i", &value); ++i) *popupFields[i] = value;
  for (int i = 0; i < 4 && g_variant_iter_next(caret, "i", &value); ++i) *caretFields[i] = value;
  g_variant_iter_free(labels);
  g_variant_iter_free(candidates);
  g_variant_iter_free(where);
  g_variant_iter_free(caret);
  g_variant_unref(reply);
  return shown;
}

bool GnomeSession::waitPopup(bool (*done)(const ShellPopup&, const void*), const void* context,
                             int timeoutMs) {
  const long end = nowMs() + timeoutMs;
  for (;;) {
    const int seen = changes_;
    if (done(popup(), context)) return true;
    while (changes_ == seen) {
      const long left = end - nowMs();
      if (left <= 0) return false;
      pump(static_cast<int>(left));
    }
  }
}

bool GnomeSession::waitCandidates(const std::vector<std::string>& candidates, int timeoutMs) {
  return waitPopup(
      [](const ShellPopup& p, const void* want) {
        return p.shown && p.candidates == *static_cast<const std::vector<std::string>*>(want);
      },
      &candidates, timeoutMs);
}

bool GnomeSession::waitPopupHidden(int timeoutMs) {
  return waitPopup([](const ShellPopup& p, const void*) { return !p.shown; }, nullptr, timeoutMs);
}

bool GnomeSession::probeSays(const char* question) {
  GVariant* reply = nullptr;
  if (!call(kProbe, "/org/quillmate/ShellProbe", kProbe, question, nullptr,
            reinterpret_cast<void**>(&reply)))
    return false;
  gboolean yes = FALSE;
  g_variant_get(reply, "(b)", &yes);
  g_variant_unref(reply);
  return yes;
}

bool GnomeSession::overviewShown() { return probeSays("OverviewShown"); }

bool GnomeSession::waitProbe(const char* question, int timeoutMs) {
  const long end = nowMs() + timeoutMs;
  for (int seen = changes_; !probeSays(question); seen = changes_) {
    while (changes_ == seen) {
      if (nowMs() >= end) return false;
      pump(static_cast<int>(end - nowMs()));
    }
  }
  return true;
}

void GnomeSession::click(int index) {
  call(kProbe, "/org/quillmate/ShellProbe", kProbe, "Click", g_variant_new("(i)", index));
}

pid_t GnomeSession::startApplication(const std::vector<std::string>& argv, const std::string& title,
                                     const std::string& output) {
  const pid_t pid = spawn(argv, {"GDK_BACKEND=wayland", "WAYLAND_DISPLAY=wayland-0",
                                 "DBUS_SESSION_BUS_ADDRESS=" + sessionBus_},
                          output);
  if (!pid) return 0;
  const long end = nowMs() + 15000;
  for (;;) {
    const int seen = changes_;
    GVariant* reply = nullptr;
    if (call(kProbe, "/org/quillmate/ShellProbe", kProbe, "FocusTitle", nullptr,
             reinterpret_cast<void**>(&reply))) {
      const gchar* focused = nullptr;
      g_variant_get(reply, "(&s)", &focused);
      const bool found = title == focused;
      g_variant_unref(reply);
      if (found) return pid;
    }
    while (changes_ == seen) {
      const long left = end - nowMs();
      if (left <= 0) return 0;
      pump(static_cast<int>(left));
    }
  }
}

pid_t GnomeSession::quillmatePid() {
  DIR* proc = opendir("/proc");
  if (!proc) return 0;
  pid_t found = 0;
  char program[4096];
  while (dirent* entry = readdir(proc)) {
    const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
    if (pid <= 0) continue;
    const std::string exe = std::string("/proc/") + entry->d_name + "/exe";
    const ssize_t length = readlink(exe.c_str(), program, sizeof program - 1);
    if (length <= 0) continue;
    program[length] = 0;
    if (std::strcmp(program, QM_QUILLMATE_PATH) != 0) continue;
    const std::string environment = readFile(std::string("/proc/") + entry->d_name + "/environ");
    if (environment.find("XDG_RUNTIME_DIR=" + runtime_ + '\0') == std::string::npos) continue;
    found = pid;
  }
  closedir(proc);
  return found;
}

bool GnomeSession::waitQuillmateWindow(int timeoutMs) {
  // The program's own display, as the desktop gave it.
  const long end = nowMs() + timeoutMs;
  pid_t pid = 0;
  while (!(pid = quillmatePid()) && nowMs() < end) pump(100);
  if (!pid) return fail("quillmate-ibus did not start");
  std::string display, authority;
  std::istringstream variables(readFile("/proc/" + std::to_string(pid) + "/environ"));
  for (std::string variable; std::getline(variables, variable, '\0');) {
    if (variable.rfind("DISPLAY=", 0) == 0) display = variable.substr(8);
    if (variable.rfind("XAUTHORITY=", 0) == 0) authority = variable.substr(11);
  }
  if (display.empty()) return fail("quillmate-ibus has no X display");
  if (!authority.empty()) setenv("XAUTHORITY", authority.c_str(), 1);
  Display* x = XOpenDisplay(display.c_str());
  if (!x) return fail("cannot open XWayland's display " + display);
  XSelectInput(x, DefaultRootWindow(x), SubstructureNotifyMask);
  bool mapped = waitForEvent(x, [&] {
    const Window window = findWindowByTitle(x, "Quillmate  [Ctrl+Alt+F7]");
    XWindowAttributes attributes;
    return window && XGetWindowAttributes(x, window, &attributes) && attributes.map_state == IsViewable;
  }, static_cast<int>(end - nowMs() > 0 ? end - nowMs() : 0));
  XCloseDisplay(x);
  return mapped || fail("quillmate's main window is not on XWayland's screen");
}

std::string GnomeSession::readFile(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool GnomeSession::waitFileEquals(const std::string& file, const std::string& text, int timeoutMs) {
  const long end = nowMs() + timeoutMs;
  while (readFile(file) != text) {
    if (nowMs() >= end) return false;
    pump(50);
  }
  return true;
}

bool GnomeSession::waitFileSettles(const std::string& file, const std::string& text, int quietMs) {
  std::string last = readFile(file);
  long changed = nowMs();
  while (last != text && nowMs() - changed < quietMs) {
    pump(100);
    const std::string now = readFile(file);
    if (now != last) {
      last = now;
      changed = nowMs();
    }
  }
  return last == text;
}

void GnomeSession::endSessionProcesses() {
  // Every process of this session (the shell, its IBus daemon and what that started, the
  // applications) has the session's runtime directory; other sessions of the same user do not.
  for (int sweep = 0; sweep < 2; ++sweep) {
    DIR* proc = opendir("/proc");
    if (!proc) return;
    while (dirent* entry = readdir(proc)) {
      const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
      if (pid <= 0 || pid == getpid()) continue;
      const std::string environment = readFile(std::string("/proc/") + entry->d_name + "/environ");
      if (environment.find("XDG_RUNTIME_DIR=" + runtime_ + '\0') != std::string::npos)
        kill(pid, sweep == 0 ? SIGTERM : SIGKILL);
    }
    closedir(proc);
    if (sweep == 0) {
      for (pid_t child : children_) qmtest::waitProcess(child, 3000);
    }
  }
}

void GnomeSession::stop() {
  if (folder_.empty()) return;
  if (bus_) {
    if (changedSubscription_) g_dbus_connection_signal_unsubscribe(bus_, changedSubscription_);
    g_object_unref(bus_);
    bus_ = nullptr;
  }
  if (context_) {
    g_main_context_pop_thread_default(context_);
    g_main_context_unref(context_);
    context_ = nullptr;
  }
  endSessionProcesses();
  for (pid_t child : children_) stopProcess(child);
  children_.clear();
  for (pid_t* bus : {&sessionBusPid_, &systemBusPid_}) {
    if (*bus) stopProcess(*bus);
    *bus = 0;
  }
  if (!getenv("QM_TEST_KEEP")) {
    std::error_code error;
    std::filesystem::remove_all(folder_, error);
  }
  folder_.clear();
}

}  // namespace qmtest
