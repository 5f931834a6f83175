#include "tests/win32/wine_session.h"

#include "tests/win32/dictionary_file_bytes.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace qmtest {

namespace {

const std::string kBuild = QM_WIN32_BUILD_DIR;
const char* const kMainTitle = "Quillmate  [Ctrl+Alt+F7]";
const char* const kNotepadTitle = "Untitled - Notepad";
const char* const kWordPadTitle = "Document - Wine Wordpad";

bool onPath(const char* program) {
  std::string command = std::string("command -v ") + program + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

bool isFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string userName() {
  const passwd* pw = getpwuid(getuid());
  return pw ? pw->pw_name : "root";
}

// Keeps the child's output unless asked to show it (QM_TEST_CHILD_OUTPUT).
void quietChild() {
  int devnull = open("/dev/null", O_RDWR);
  if (devnull < 0) return;
  dup2(devnull, 0);
  if (!getenv("QM_TEST_CHILD_OUTPUT")) {
    dup2(devnull, 1);
    dup2(devnull, 2);
  }
}

}  // namespace

std::string wineSkipReason() {
  if (!onPath("wine")) return "Wine is not installed (scripts/setup-deps installs it)";
  for (const char* program : {"quillmate.exe", "qmdict.exe", "wine_probe.exe", "wine_probe_hook.dll"}) {
    if (!isFile(kBuild + "/" + program))
      return std::string("no ") + program + " in " + kBuild + " (the Windows build)";
  }
  if (!onPath("openbox") || !onPath("xdotool") || !onPath("setxkbmap"))
    return "openbox, xdotool and setxkbmap are needed";
  return "";
}

// QM_WIN32_TEST_COMMANDS: quillmate answers the probe's test commands (block).
std::vector<std::string> WineSession::wineEnvironment() const {
  return {"WINEPREFIX=" + prefix_, "WINEDEBUG=-all", "WINEDLLOVERRIDES=mscoree,mshtml=",
          "HOME=" + prefix_ + "-home", "QM_WIN32_TEST_COMMANDS=1"};
}

pid_t WineSession::spawnWine(const std::vector<std::string>& arguments) {
  std::vector<std::string> argv = {"wine"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return server_.spawn(argv, wineEnvironment());
}

int WineSession::runWine(const std::vector<std::string>& arguments, int timeoutMs) {
  pid_t pid = spawnWine(arguments);
  if (pid == 0) return -1;
  int status = waitProcess(pid, timeoutMs);
  if (status == -1) stopProcess(pid);
  return status;
}

namespace {
// Wine's windows come and go while the tests look at them: an X error about a window gone
// between two requests says nothing about the test.
int ignoreWindowsGone(Display*, XErrorEvent* error) {
  if (error->error_code != BadWindow && error->error_code != BadDrawable)
    std::fprintf(stderr, "X error %d (request %d)\n", error->error_code, error->request_code);
  return 0;
}
}  // namespace

bool WineSession::start() {
  XSetErrorHandler(ignoreWindowsGone);
  if (!server_.start()) return false;
  watch_ = XOpenDisplay(server_.name().c_str());
  if (!watch_) return false;
  XSelectInput(watch_, DefaultRootWindow(watch_), SubstructureNotifyMask | PropertyChangeMask);
  prefix_ = makeTemporaryDirectory("qm-wine-");
  if (prefix_.empty()) return false;
  mkdir((prefix_ + "-home").c_str(), 0700);

  openbox_ = server_.spawn({"openbox", "--sm-disable"}, {"HOME=" + prefix_ + "-home"});
  Atom check = XInternAtom(watch_, "_NET_SUPPORTING_WM_CHECK", False);
  bool managed = waitForEvent(watch_, [&] {
    Atom type;
    int format;
    unsigned long items, after;
    unsigned char* data = nullptr;
    bool ready = XGetWindowProperty(watch_, DefaultRootWindow(watch_), check, 0, 1, False,
                                    XA_WINDOW, &type, &format, &items, &after, &data) == Success &&
                 items == 1;
    if (data) XFree(data);
    return ready;
  }, 10000);
  if (!managed) return false;
  // openbox sets the keyboard up when it starts: free Control+Alt+F7 from the terminal
  // switch once it runs.
  if (runProgram(server_.name(), {"setxkbmap", "-option", "srvrkeys:none"}) != 0) return false;
  // A fresh prefix, offline (no Mono, no Gecko), whose server stays up until stop(): one that
  // ends between two programs (3 s after the last) can fail the next one's start.
  pid_t server = server_.spawn({"wineserver", "-p"}, wineEnvironment());
  if (!server || waitProcess(server, 30000) != 0) return false;
  return runWine({"wineboot", "-i"}, 120000) == 0;
}

void WineSession::stop() {
  if (probe_) {
    if (probeIn_ >= 0) {
      ssize_t ignored = write(probeIn_, "quit\n", 5);
      (void)ignored;
    }
    stopProcess(probe_);
    probe_ = 0;
  }
  if (probeIn_ >= 0) close(probeIn_);
  if (probeOut_ >= 0) close(probeOut_);
  probeIn_ = probeOut_ = -1;
  for (pid_t* pid : {&quillmate_, &notepad_, &passwordWindow_}) {
    if (*pid) stopProcess(*pid);
    *pid = 0;
  }
  if (!prefix_.empty()) {
    pid_t killer = server_.spawn({"wineserver", "-k"}, wineEnvironment());
    if (killer) waitProcess(killer, 10000);
  }
  if (openbox_) stopProcess(openbox_);
  openbox_ = 0;
  if (watch_) XCloseDisplay(watch_);
  watch_ = nullptr;
  server_.stop();
  if (!prefix_.empty()) {
    std::string command = "rm -rf '" + prefix_ + "' '" + prefix_ + "-home'";
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", prefix_.c_str());
    prefix_.clear();
  }
}

std::string WineSession::dataDirectory() const {
  return prefix_ + "/drive_c/users/" + userName() + "/AppData/Roaming/Quillmate/";
}

bool WineSession::prepareDictionary(const std::vector<std::string>& words) {
  std::string directory = dataDirectory();
  std::string command = "mkdir -p '" + directory + "'";
  if (std::system(command.c_str()) != 0) return false;
  std::string list = prefix_ + "-home/words.txt";
  {
    std::ofstream out(list, std::ios::binary);
    for (const std::string& w : words) out << w << "\n";
  }
  return runWine({kBuild + "/qmdict.exe", "add", "--min", "3", "Z:" + directory + "noname.qmd",
                  "Z:" + list},
                 60000) == 0;
}

bool WineSession::writeDictionary(std::vector<std::string> entries) {
  std::string directory = dataDirectory();
  std::string command = "mkdir -p '" + directory + "'";
  if (std::system(command.c_str()) != 0) return false;
  std::sort(entries.begin(), entries.end());
  const std::string file = dictionaryFileBytes(entries);
  std::ofstream out(directory + "noname.qmd", std::ios::binary);
  out << file;
  return static_cast<bool>(out);
}

std::vector<std::string> WineSession::dictionaryWords() {
  std::vector<std::string> words;
  std::string command = std::string("'") + QM_QMDICT_PATH + "' words '" + dataDirectory() + "noname.qmd'";
  FILE* in = popen(command.c_str(), "r");
  if (!in) return words;
  char line[1024];
  while (std::fgets(line, sizeof line, in)) {
    std::string word = line;
    while (!word.empty() && (word.back() == '\n' || word.back() == '\r')) word.pop_back();
    words.push_back(word);
  }
  pclose(in);
  return words;
}

bool WineSession::startQuillmate(const std::string& program) {
  quillmate_ = spawnWine({program.empty() ? kBuild + "/quillmate.exe" : program});
  if (!quillmate_) return false;
  return waitForEvent(watch_, [&] { return findWindowByTitle(watch_, kMainTitle) != 0; }, 60000);
}

bool WineSession::launchQuillmate() {
  quillmate_ = spawnWine({kBuild + "/quillmate.exe"});
  return quillmate_ != 0;
}

// Looked at again on every event of the X server (the box's window mapped).
std::string WineSession::startupFailure(int timeoutMs) {
  if (!startProbe()) return "<no probe>";
  std::string text = "<none>";
  waitForEvent(watch_, [&] {
    text = probe("startbox");
    return text != "<none>";
  }, timeoutMs);
  return text;
}

bool WineSession::waitQuillmateEnded(int timeoutMs) {
  if (!quillmate_) return true;
  int status = waitProcess(quillmate_, timeoutMs);
  if (status == -1) return false;
  quillmate_ = 0;
  return true;
}

bool WineSession::startEditor(Editor editor) {
  const bool notepad = editor == Editor::Notepad;
  notepad_ = spawnWine({notepad ? "notepad" : "C:\\Program Files\\Windows NT\\Accessories\\wordpad.exe"});
  if (!notepad_) return false;
  const char* title = notepad ? kNotepadTitle : kWordPadTitle;
  editorTitle_ = title;
  if (!waitForEvent(watch_, [&] {
        notepadWindow_ = findWindowByTitle(watch_, title);
        return notepadWindow_ != 0;
      }, 60000)) {
    return false;
  }
  return startProbe() && focusNotepad() && text() == "";
}

void WineSession::stopEditor() {
  if (notepad_) stopProcess(notepad_);
  notepad_ = 0;
  notepadWindow_ = 0;
  waitForEvent(watch_, [&] { return !editorTitle_ || findWindowByTitle(watch_, editorTitle_) == 0; },
               10000);
}

int WineSession::runWindowsProgram(const std::vector<std::string>& arguments, int timeoutMs) {
  return runWine(arguments, timeoutMs);
}

int WineSession::startSecondQuillmate() { return runWine({kBuild + "/quillmate.exe"}, 30000); }

int WineSession::screenWidth() const { return DisplayWidth(watch_, DefaultScreen(watch_)); }

bool WineSession::moveNotepad(int x, int y) {
  return runProgram(server_.name(), {"xdotool", "windowmove", "--sync", std::to_string(notepadWindow_),
                                     std::to_string(x), std::to_string(y)}) == 0;
}

bool WineSession::startPasswordWindow() {
  passwordWindow_ = spawnWine({kBuild + "/wine_probe.exe", "--password-window"});
  if (!passwordWindow_) return false;
  Window window = 0;
  if (!waitForEvent(watch_, [&] {
        window = findWindowByTitle(watch_, "Probe password");
        return window != 0;
      }, 30000)) {
    return false;
  }
  if (runProgram(server_.name(), {"xdotool", "windowactivate", "--sync", std::to_string(window)}) != 0)
    return false;
  return waitForEvent(watch_, [&] {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(watch_, &focus, &revert);
    return focus == window;
  }, 10000);
}

bool WineSession::startProbe() {
  if (probe_) return true;
  int toProbe[2], fromProbe[2];
  if (pipe(toProbe) != 0 || pipe(fromProbe) != 0) return false;
  probe_ = fork();
  if (probe_ == 0) {
    quietChild();
    dup2(toProbe[0], 0);
    dup2(fromProbe[1], 1);
    close(toProbe[1]);
    close(fromProbe[0]);
    setenv("DISPLAY", server_.name().c_str(), 1);
    for (const std::string& variable : wineEnvironment()) putenv(strdup(variable.c_str()));
    std::string probe = kBuild + "/wine_probe.exe";
    execlp("wine", "wine", probe.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(toProbe[0]);
  close(fromProbe[1]);
  probeIn_ = toProbe[1];
  probeOut_ = fromProbe[0];
  return probe_ > 0;
}

bool WineSession::focusQuillmate() {
  const Window main = findWindowByTitle(watch_, kMainTitle);
  return main && runProgram(server_.name(), {"xdotool", "windowactivate", "--sync",
                                             std::to_string(main)}) == 0;
}

bool WineSession::focusNotepad() {
  if (runProgram(server_.name(), {"xdotool", "windowactivate", "--sync",
                                  std::to_string(notepadWindow_)}) != 0) {
    return false;
  }
  // Wine's foreground window follows the X focus: the probe's answer comes after Wine has
  // read the focus event.
  return waitForEvent(watch_, [&] {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(watch_, &focus, &revert);
    return focus == notepadWindow_;
  }, 10000);
}

bool WineSession::keys(const std::string& keyNames) {
  std::vector<std::string> argv = {"xdotool", "key"};
  size_t start = 0;
  while (start < keyNames.size()) {
    size_t space = keyNames.find(' ', start);
    if (space == std::string::npos) space = keyNames.size();
    if (space > start) argv.push_back(keyNames.substr(start, space - start));
    start = space + 1;
  }
  return runProgram(server_.name(), argv) == 0;
}

bool WineSession::xdotool(const std::vector<std::string>& arguments) {
  std::vector<std::string> argv = {"xdotool"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return runProgram(server_.name(), argv) == 0;
}

std::string WineSession::rawText() {
  const std::string escaped = text();
  std::string raw;
  for (size_t i = 0; i < escaped.size(); ++i) {
    if (escaped[i] != '\\' || i + 1 == escaped.size()) {
      raw += escaped[i];
      continue;
    }
    const char next = escaped[++i];
    raw += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
  }
  return raw;
}

bool WineSession::type(const std::string& text) {
  return runProgram(server_.name(), {"xdotool", "type", "--delay", "30", text}) == 0;
}

bool WineSession::click(int x, int y) {
  return runProgram(server_.name(), {"xdotool", "mousemove", std::to_string(x), std::to_string(y),
                                     "click", "1"}) == 0;
}

// One line from the probe for one command; "<probe gone>" when it does not answer.
std::string WineSession::probe(const std::string& command, int timeoutMs) {
  if (probeIn_ < 0) return "<no probe>";
  std::string line = command + "\n";
  if (write(probeIn_, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
    return "<probe gone>";
  long end = nowMs() + timeoutMs;
  for (;;) {
    size_t newline = probeBuffer_.find('\n');
    if (newline != std::string::npos) {
      std::string answer = probeBuffer_.substr(0, newline);
      probeBuffer_.erase(0, newline + 1);
      if (!answer.empty() && answer.back() == '\r') answer.pop_back();
      return answer;
    }
    long left = end - nowMs();
    if (left <= 0) return "<probe gone>";
    pollfd p = {probeOut_, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
    char buffer[4096];
    ssize_t n = read(probeOut_, buffer, sizeof buffer);
    if (n <= 0) return "<probe gone>";
    probeBuffer_.append(buffer, static_cast<size_t>(n));
  }
}

std::string WineSession::waitDialog(const std::function<bool(const std::string&)>& done,
                                    int timeoutMs) {
  std::string seen;
  waitForEvent(watch_, [&] {
    seen = probe("dialog");
    return done(seen);
  }, timeoutMs);
  return seen;
}

std::string WineSession::windowsUser() const { return userName(); }

std::string WineSession::waitNoKeyDown(int timeoutMs) {
  std::string down;
  waitForEvent(watch_, [&] {
    down = probe("keys");
    return down.empty();
  }, timeoutMs);
  return down;
}

std::string WineSession::waitNotice(const std::string& part, int timeoutMs) {
  std::string seen;
  waitForEvent(watch_, [&] {
    seen = probe("notices");
    return seen.find(part) != std::string::npos;
  }, timeoutMs);
  return seen;
}

bool WineSession::waitFocus(const std::string& classAndId, int timeoutMs) {
  return waitForEvent(watch_, [&] { return probe("focus") == classAndId; }, timeoutMs);
}

std::string WineSession::waitBox(bool shown, int timeoutMs) {
  std::string place;
  waitForEvent(watch_, [&] {
    place = probe("box");
    return (place != "<none>") == shown;
  }, timeoutMs);
  return place;
}

bool WineSession::waitLines(const std::string& expected, int timeoutMs) {
  const std::string answer =
      probe("waitlines " + std::to_string(timeoutMs) + " " + expected, timeoutMs + 20000);
  return answer == expected;
}

// `expected` is in the probe's escaped form, as text() answers.
bool WineSession::waitText(const std::string& expected, int timeoutMs) {
  return probe("waittext " + std::to_string(timeoutMs) + " " + expected, timeoutMs + 20000) == expected;
}

// The popup: an unmanaged (override-redirect) window of quillmate.exe on the screen.
Window WineSession::popupWindow() {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  Window found = 0;
  if (!XQueryTree(watch_, DefaultRootWindow(watch_), &root, &parent, &children, &count)) return 0;
  for (unsigned i = 0; i < count && !found; ++i) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(watch_, children[i], &attributes)) continue;
    if (!attributes.override_redirect || attributes.map_state != IsViewable) continue;
    if (attributes.width <= 1 || attributes.height <= 1) continue;
    XClassHint hint = {};
    if (XGetClassHint(watch_, children[i], &hint)) {
      if (hint.res_name && std::strcmp(hint.res_name, "quillmate.exe") == 0) found = children[i];
      if (hint.res_name) XFree(hint.res_name);
      if (hint.res_class) XFree(hint.res_class);
    }
  }
  if (children) XFree(children);
  return found;
}

bool WineSession::waitPopupShown(int timeoutMs) {
  return waitForEvent(watch_, [&] { return popupWindow() != 0; }, timeoutMs);
}

bool WineSession::waitPopupHidden(int timeoutMs) {
  return waitForEvent(watch_, [&] { return popupWindow() == 0; }, timeoutMs);
}

bool WineSession::popupGeometry(int& x, int& y, int& width, int& height) {
  Window popup = popupWindow();
  XWindowAttributes attributes;
  if (!popup || !XGetWindowAttributes(watch_, popup, &attributes)) return false;
  x = attributes.x;
  y = attributes.y;
  width = attributes.width;
  height = attributes.height;
  return true;
}

}  // namespace qmtest
