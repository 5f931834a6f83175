#include "tests/x11/desktop_session.h"

#include "platform/x11/extension_probe.h"
#include "platform/x11/x_error_trap.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/record.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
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

std::vector<std::string> splitWords(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  std::string word;
  while (in >> word) words.push_back(word);
  return words;
}

bool isFile(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

}  // namespace

const ProgramPaths& programPaths() {
  static ProgramPaths paths = {QM_QUILLMATE_PATH, QM_QMDICT_PATH};
  return paths;
}

bool DesktopSession::start(bool windowManager, const std::string& screen,
                           const std::vector<std::string>& monitors) {
  windowManager_ = windowManager;
  std::vector<std::string> options;
  if (!screen.empty()) options = {"-screen", "0", screen + "x24"};
  if (!server_.start(options)) return false;
  if (runProgram(display(), {"setxkbmap", "-option", "srvrkeys:none"}) != 0) return false;
  for (size_t i = 0; i < monitors.size(); ++i) {
    const std::string name = "monitor" + std::to_string(i);
    const char* output = i == 0 ? "screen" : "none";
    if (runProgram(display(), {"xrandr", "--setmonitor", name, monitors[i], output}) != 0) return false;
  }
  watch_ = XOpenDisplay(display().c_str());
  if (!watch_) return false;
  static platform::x11::ErrorTraps traps;
  platform::x11::installErrorHandler(traps);
  XSelectInput(watch_, DefaultRootWindow(watch_), SubstructureNotifyMask | PropertyChangeMask);
  XSync(watch_, False);

  dataHome_ = makeTemporaryDirectory("qm-x11-e2e-");
  if (dataHome_.empty()) return false;

  if (windowManager) {
    openbox_ = server_.spawn({"openbox", "--sm-disable"}, {"HOME=" + dataHome_});
    Atom check = XInternAtom(watch_, "_NET_SUPPORTING_WM_CHECK", False);
    long end = nowMs() + 10000;
    for (;;) {
      pump();
      Atom type;
      int format;
      unsigned long items, after;
      unsigned char* data = nullptr;
      bool ready = XGetWindowProperty(watch_, DefaultRootWindow(watch_), check, 0, 1, False,
                                      XA_WINDOW, &type, &format, &items, &after, &data) == Success &&
                   items == 1;
      if (data) XFree(data);
      if (ready) break;
      if (nowMs() > end) return false;
      pollfd p = {ConnectionNumber(watch_), POLLIN, 0};
      poll(&p, 1, 200);
    }
    // openbox sets the keyboard up anew when it starts, options included: free the hotkey
    // again once it runs.
    if (runProgram(display(), {"setxkbmap", "-option", "srvrkeys:none"}) != 0) return false;
  }
  return true;
}

void DesktopSession::stop() {
  if (quillmate_) stopQuillmate();
  for (pid_t child : children_) stopProcess(child);
  children_.clear();
  if (openbox_) stopProcess(openbox_);
  openbox_ = 0;
  recorder_.stop();
  layout_.release();
  if (watch_) XCloseDisplay(watch_);
  watch_ = nullptr;
  server_.stop();
  if (!dataHome_.empty() && !getenv("QM_TEST_KEEP")) {
    std::string command = "rm -rf '" + dataHome_ + "'";
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "cannot remove %s\n", dataHome_.c_str());
  }
  dataHome_.clear();
}

bool DesktopSession::windowManagerRunning() {
  int status = 0;
  if (openbox_ && waitpid(openbox_, &status, WNOHANG) == openbox_) {
    openbox_ = 0;
    windowManagerEnd_ = WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status))
                                            : "status " + std::to_string(WEXITSTATUS(status));
  }
  return openbox_ != 0;
}

bool DesktopSession::quillmateRunning() {
  if (quillmate_ && waitpid(quillmate_, nullptr, WNOHANG) == quillmate_) quillmate_ = 0;
  return quillmate_ != 0;
}

bool writeProgramData(const std::string& directory, const std::string& scratch,
                      const std::vector<std::string>& words, const char* setupTitle,
                      int setupDepth) {
  mkdir(directory.c_str(), 0700);
  std::string list = scratch + "/words.txt";
  {
    std::ofstream out(list);
    for (const std::string& w : words) out << w << "\n";
  }
  std::string dictionary = directory + "noname.qmd";
  std::string command = "'" + programPaths().qmdict + "' add --min 3 '" + dictionary + "' '" +
                        list + "' > /dev/null";
  if (std::system(command.c_str()) != 0) return false;
  if (setupTitle) {
    char record[26] = {};
    std::strncpy(record, setupTitle, 23);
    record[24] = static_cast<char>(setupDepth & 0xFF);
    record[25] = static_cast<char>((setupDepth >> 8) & 0xFF);
    std::ofstream out(directory + "quillmat.hap", std::ios::binary);
    out.write(record, sizeof record);
  }
  return true;
}

bool DesktopSession::prepareData(const std::vector<std::string>& words, const char* setupTitle,
                                 int setupDepth) {
  return writeProgramData(programDirectory(), dataHome_, words, setupTitle, setupDepth);
}

std::vector<std::string> quillmateEnvironment(const std::string& dataHome) {
  std::vector<std::string> env = {"XDG_DATA_HOME=" + dataHome};
  // Under the sanitizers: leaks of the libraries below FLTK are not the program's.
  const char* lsan = getenv("LSAN_OPTIONS");
  env.push_back(std::string("LSAN_OPTIONS=") + (lsan ? std::string(lsan) + ":" : "") +
                "suppressions=" + QM_LSAN_SUPPRESSIONS);
  return env;
}

pid_t DesktopSession::spawnQuillmate(const std::string& stderrFile) {
  std::vector<std::string> argv = {programPaths().quillmate};
  if (!stderrFile.empty()) argv = {"sh", "-c", "exec \"$0\" 2>>\"$1\"", argv[0], stderrFile};
  std::vector<std::string> env = quillmateEnvironment(dataHome_);
  env.insert(env.end(), environment_.begin(), environment_.end());
  return server_.spawn(argv, env);
}

bool DesktopSession::startQuillmate(const std::string& stderrFile) {
  quillmate_ = spawnQuillmate(stderrFile);
  if (!quillmate_) return false;
  mainWindow_ = waitForTitle("Quillmate  [Ctrl+Alt+F7]", 10000);
  // The title comes with the window, before a window manager has placed and mapped it.
  return mainWindow_ != 0 && waitViewable(mainWindow_, 10000);
}

bool DesktopSession::waitViewable(Window window, int timeoutMs) {
  {
    platform::x11::ErrorTrap trap(watch_);
    XSelectInput(watch_, window, StructureNotifyMask);  // its MapNotify wakes the wait
  }
  long end = nowMs() + timeoutMs;
  for (;;) {
    pump();
    XWindowAttributes attributes;
    platform::x11::ErrorTrap trap(watch_);
    if (!XGetWindowAttributes(watch_, window, &attributes) || trap.failed()) return false;
    if (attributes.map_state == IsViewable) return true;
    long left = end - nowMs();
    if (left <= 0) return false;
    pollfd p = {ConnectionNumber(watch_), POLLIN, 0};
    poll(&p, 1, static_cast<int>(left));
  }
}

int DesktopSession::stopQuillmate() {
  if (!quillmate_) return -1;
  kill(quillmate_, SIGTERM);
  int status = waitProcess(quillmate_, 10000);
  if (status < 0) {
    kill(quillmate_, SIGKILL);
    status = waitProcess(quillmate_, 5000);
  }
  quillmate_ = 0;
  return status;
}

int DesktopSession::waitQuillmateEnd(int timeoutMs) {
  if (!quillmate_) return -1;
  int status = waitProcess(quillmate_, timeoutMs);
  if (status >= 0) quillmate_ = 0;
  return status;
}

int DesktopSession::endServerUnderQuillmate() {
  recorder_.stop();
  layout_.release();
  if (watch_) XCloseDisplay(watch_);
  watch_ = nullptr;
  server_.stop();
  return waitQuillmateEnd();
}

void DesktopSession::pump() {
  while (XPending(watch_)) {
    XEvent event;
    XNextEvent(watch_, &event);
    // The popup: an override-redirect window of quillmate's connection (its resource ids
    // share the client bits of the main window's id).
    unsigned long clientBits = XRecordIdBaseMask(watch_);
    const Window owner = popupOwner_ ? popupOwner_ : mainWindow_;
    if (event.type == MapNotify && event.xmap.override_redirect && owner &&
        (event.xmap.window & clientBits) == (owner & clientBits)) {
      popup_ = event.xmap.window;
      popupVisible_ = true;
      ++popupMaps_;
    } else if (event.type == UnmapNotify && event.xunmap.window == popup_) {
      popupVisible_ = false;
      ++popupUnmaps_;
    } else if ((event.type == FocusIn || event.type == FocusOut) &&
               (event.xfocus.mode == NotifyGrab || event.xfocus.mode == NotifyUngrab)) {
      keyboardGrabbed_ = event.xfocus.mode == NotifyGrab;
    }
  }
  if (recorder_.running()) {
    recorder_.drain();
    platform::x11::DeviceEvent e;
    while (recorder_.pop(e)) {
      if (e.kind == platform::x11::DeviceEvent::ButtonDown) continue;
      if (e.kind == platform::x11::DeviceEvent::KeyDown &&
          lastKey_.kind == platform::x11::DeviceEvent::KeyUp && lastKey_.code == e.code &&
          lastKey_.time == e.time)
        ++repeatLike_;
      lastKey_ = e;
      platform::x11::KeyMessage m = state_.apply(e);
      if (e.kind != platform::x11::DeviceEvent::KeyDown) continue;
      uint8_t out[2];
      if (state_.toAscii(m.virtualKey, static_cast<uint16_t>(m.lParam >> 16), state_.keys(), out) == 1 &&
          out[0] >= 32)
        typed_ += static_cast<char>(out[0]);
    }
  }
}

Window DesktopSession::waitForTitle(const std::string& title, int timeoutMs) {
  long end = nowMs() + timeoutMs;
  for (;;) {
    pump();
    Window w = findWindowByTitle(watch_, title.c_str());
    if (w) return w;
    long left = end - nowMs();
    if (left <= 0) return 0;
    pollfd p = {ConnectionNumber(watch_), POLLIN, 0};
    poll(&p, 1, static_cast<int>(left < 200 ? left : 200));
  }
}

Window DesktopSession::startXterm(const std::string& title, const std::string& file,
                                 const std::vector<std::string>& options) {
  std::vector<std::string> argv = {"xterm", "-T", title, "-geometry", "60x8+20+420"};
  argv.insert(argv.end(), options.begin(), options.end());
  argv.insert(argv.end(), {"-e", "sh", "-c", "stty -icanon -echo; exec cat > \"$0\"", file});
  pid_t pid = server_.spawn(argv, environment_);
  if (!pid) return 0;
  children_.push_back(pid);
  Window window = waitForTitle(title, 10000);
  // The file appears when the shell has set the terminal up and started cat.
  long end = nowMs() + 10000;
  while (window && !isFile(file) && nowMs() < end) {
    pollfd p = {ConnectionNumber(watch_), POLLIN, 0};
    poll(&p, 1, 20);
    pump();
  }
  return isFile(file) ? window : 0;
}

Window DesktopSession::startZenity(const std::string& title, const std::string& answerFile) {
  zenity_ = server_.spawn({"sh", "-c", "exec zenity --entry --title \"$0\" --text Type > \"$1\"",
                           title, answerFile},
                          {"NO_AT_BRIDGE=1", "GTK_A11Y=none"});
  if (!zenity_) return 0;
  children_.push_back(zenity_);
  return waitForTitle(title, 15000);
}

Window DesktopSession::startApplication(const std::vector<std::string>& argv,
                                        const std::string& title,
                                        const std::vector<std::string>& env) {
  std::vector<std::string> all = environment_;
  all.insert(all.end(), env.begin(), env.end());
  std::vector<std::string> command = argv;
  if (!command.empty() && command[0] == "chromium") {
    // A fresh profile, and passwords kept in it: a desktop keyring's prompt would otherwise
    // come up and take the typed keys.
    static int profiles = 0;
    command.insert(command.begin() + 1,
                   {"--password-store=basic",
                    "--user-data-dir=" + dataHome_ + "/chromium-" + std::to_string(++profiles)});
  }
  pid_t pid = server_.spawn(command, all);
  if (!pid) return 0;
  children_.push_back(pid);
  return waitForTitle(title, 30000);
}

void DesktopSession::stopApplication(pid_t pid) {
  for (size_t i = 0; i < children_.size(); ++i) {
    if (children_[i] != pid) continue;
    children_.erase(children_.begin() + static_cast<long>(i));
    stopProcess(pid);
    return;
  }
}

int DesktopSession::waitZenity() {
  if (!zenity_) return -1;
  int status = waitProcess(zenity_, 10000);
  for (size_t i = 0; i < children_.size(); ++i)
    if (children_[i] == zenity_) children_.erase(children_.begin() + static_cast<long>(i));
  zenity_ = 0;
  return status;
}

Window DesktopSession::startMousepad(const std::string& file) {
  { std::ofstream create(file, std::ios::binary); }
  // Its settings in memory and no accessibility bus: nothing outside the session is asked.
  pid_t pid = server_.spawn({"mousepad", file},
                            {"HOME=" + dataHome_, "XDG_CONFIG_HOME=" + dataHome_ + "/config",
                             "GSETTINGS_BACKEND=memory", "NO_AT_BRIDGE=1", "GTK_A11Y=none"});
  if (!pid) return 0;
  children_.push_back(pid);
  return waitForTitle(file + " - Mousepad", 15000);
}

Window DesktopSession::startFeatherpad(const std::string& file) {
  { std::ofstream create(file, std::ios::binary); }
  // Its settings in a home of its own, where it changes nothing typed (no indentation copied
  // to a new line, no closing bracket or quote added, no line feed at the end), and no
  // accessibility bus.
  if (runProgram(display(), {"mkdir", "-p", dataHome_ + "/config/featherpad"}) != 0) return 0;
  {
    std::ofstream settings(dataHome_ + "/config/featherpad/fp.conf", std::ios::binary);
    settings << "[text]\nnoIndent=true\nautoReplace=false\nautoBracket=false\n"
                "appendEmptyLine=false\nremoveTrailingSpaces=false\n";
  }
  pid_t pid = server_.spawn({"featherpad", file},
                            {"HOME=" + dataHome_, "XDG_CONFIG_HOME=" + dataHome_ + "/config",
                             "NO_AT_BRIDGE=1"});
  if (!pid) return 0;
  children_.push_back(pid);
  return waitForTitle(file, 15000);
}

Window DesktopSession::startWriter(const std::string& file) {
  { std::ofstream create(file, std::ios::binary); }
  const std::string profile = dataHome_ + "/writer-profile";
  if (runProgram(display(), {"mkdir", "-p", profile + "/user"}) != 0) return 0;
  std::ofstream settings(profile + "/user/registrymodifications.xcu", std::ios::binary);
  settings << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" "
              "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
              "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n";
  auto item = [&](const std::string& path, const std::string& name, const char* value) {
    settings << "<item oor:path=\"" << path << "\"><prop oor:name=\"" << name
             << "\" oor:op=\"fuse\"><value>" << value << "</value></prop></item>\n";
  };
  item("/org.openoffice.Office.Common/Save/Document", "WarnAlienFormat", "false");
  item("/org.openoffice.Office.Common/Misc", "FirstRun", "false");
  item("/org.openoffice.Office.Writer/AutoFunction/Completion", "Enable", "false");
  for (const char* option : {"CapitalAtStartSentence", "TwoCapitalsAtStart", "UseReplacementTable",
                             "ChangeDash", "ChangeUnderlineWeight", "SetInetAttribute"}) {
    item("/org.openoffice.Office.Writer/AutoFunction/Format/Option", option, "false");
    item("/org.openoffice.Office.Writer/AutoFunction/Format/ByInput", option, "false");
    item("/org.openoffice.Office.Common/AutoCorrect", option, "false");
  }
  item("/org.openoffice.Office.Common/AutoCorrect", "ReplaceDoubleQuote", "false");
  // Nothing formatted while typing: no lists made of "1.", no borders, no tables.
  item("/org.openoffice.Office.Writer/AutoFunction/Format/ByInput", "Enable", "false");
  item("/org.openoffice.Office.Writer/AutoFunction/Format/ByInput/ApplyNumbering", "Enable", "false");
  item("/org.openoffice.Office.Common/AutoCorrect", "ReplaceSingleQuote", "false");
  settings << "</oor:items>\n";
  settings.close();
  if (!settings) return 0;
  pid_t pid = server_.spawn({"soffice", "-env:UserInstallation=file://" + profile, "--norestore",
                             "--nologo", "--writer", file},
                            {"HOME=" + dataHome_, "SAL_USE_VCLPLUGIN=gen"});
  if (!pid) return 0;
  children_.push_back(pid);
  const std::string name = file.substr(file.rfind('/') + 1);
  return waitForTitle(name + " - LibreOffice Writer", 60000);
}

bool DesktopSession::focus(Window window) {
  // A window found by its title may not be mapped yet; focus needs it viewable.
  long end = nowMs() + 10000;
  for (;;) {
    pump();
    XWindowAttributes attributes;
    platform::x11::ErrorTrap trap(watch_);
    if (XGetWindowAttributes(watch_, window, &attributes) && attributes.map_state == IsViewable)
      break;
    long left = end - nowMs();
    if (left <= 0) return false;
    pollfd p = {ConnectionNumber(watch_), POLLIN, 0};
    poll(&p, 1, static_cast<int>(left < 100 ? left : 100));
  }
  std::string id = std::to_string(window);
  // A window manager that has just taken the window may refuse its first activation: ask
  // again, a few times, until the focus is there.
  for (int attempt = 0; attempt < 5; ++attempt) {
    bool asked = windowManager_
                     ? runProgram(display(), {"xdotool", "windowactivate", "--sync", id}) == 0
                     : runProgram(display(), {"xdotool", "windowfocus", "--sync", id}) == 0;
    Window focused = 0;
    int revert = 0;
    XGetInputFocus(watch_, &focused, &revert);
    // The focus is the window or one inside it (toolkits focus a child of their own).
    for (Window w = focused; asked && w > PointerRoot;) {
      if (w == window) return true;
      Window root, parent, *children = nullptr;
      unsigned count = 0;
      platform::x11::ErrorTrap trap(watch_);
      if (!XQueryTree(watch_, w, &root, &parent, &children, &count)) break;
      if (children) XFree(children);
      w = parent == root ? 0 : parent;
    }
    pollfd p = {ConnectionNumber(watch_), POLLIN, 0};
    poll(&p, 1, 100);
    pump();
  }
  return false;
}

bool DesktopSession::keys(const std::string& keyNames) {
  std::vector<std::string> argv = {"xdotool", "key"};
  for (const std::string& word : splitWords(keyNames)) argv.push_back(word);
  return runProgram(display(), argv) == 0;
}

bool DesktopSession::type(const std::string& text) {
  return runProgram(display(), {"xdotool", "type", text}) == 0;
}

bool DesktopSession::typeAt(const std::string& text, int msPerKey) {
  // xdotool types a character every half of its --delay (measured: --delay 100 gives one
  // every 50 ms); "--" keeps a text that begins with "--" from being read as an option.
  return runProgram(display(), {"xdotool", "type", "--delay", std::to_string(2 * msPerKey), "--",
                                text}) == 0;
}

bool DesktopSession::click(int x, int y) {
  return runProgram(display(), {"xdotool", "mousemove", std::to_string(x), std::to_string(y),
                                "click", "1"}) == 0;
}

bool DesktopSession::waitPopupShown(int timeoutMs) {
  return waitUntil([this] { return popupVisible_; }, timeoutMs);
}

bool DesktopSession::waitUntil(const std::function<bool()>& done, int timeoutMs) {
  long end = nowMs() + timeoutMs;
  for (;;) {
    pump();
    if (done()) return true;
    long left = end - nowMs();
    if (left <= 0) return false;
    pollfd p = {ConnectionNumber(watch_), POLLIN, 0};
    poll(&p, 1, static_cast<int>(left));
  }
}

bool DesktopSession::waitPopupMaps(int count, int timeoutMs) {
  long end = nowMs() + timeoutMs;
  for (;;) {
    pump();
    if (popupMaps_ >= count) return true;
    long left = end - nowMs();
    if (left <= 0) return false;
    pollfd p = {ConnectionNumber(watch_), POLLIN, 0};
    poll(&p, 1, static_cast<int>(left));
  }
}

bool DesktopSession::waitPopupHidden(int timeoutMs) {
  long end = nowMs() + timeoutMs;
  for (;;) {
    pump();
    if (!popupVisible_) return true;
    long left = end - nowMs();
    if (left <= 0) return false;
    pollfd p = {ConnectionNumber(watch_), POLLIN, 0};
    poll(&p, 1, static_cast<int>(left));
  }
}

bool DesktopSession::waitWindowGone(Window window, int timeoutMs) {
  long end = nowMs() + timeoutMs;
  for (;;) {
    pump();
    XWindowAttributes attributes;
    platform::x11::ErrorTrap trap(watch_);
    bool gone = !XGetWindowAttributes(watch_, window, &attributes) || trap.failed() ||
                attributes.map_state != IsViewable;
    if (gone) return true;
    long left = end - nowMs();
    if (left <= 0) return false;
    pollfd p = {ConnectionNumber(watch_), POLLIN, 0};
    poll(&p, 1, static_cast<int>(left < 100 ? left : 100));
  }
}

bool DesktopSession::windowOrigin(Window window, int& x, int& y) {
  Window child;
  platform::x11::ErrorTrap trap(watch_);
  return XTranslateCoordinates(watch_, window, DefaultRootWindow(watch_), 0, 0, &x, &y, &child) &&
         !trap.failed();
}

bool DesktopSession::popupGeometry(int& x, int& y, int& width, int& height) {
  if (!popup_ || !popupVisible_) return false;
  XWindowAttributes attributes;
  platform::x11::ErrorTrap trap(watch_);
  if (!XGetWindowAttributes(watch_, popup_, &attributes)) return false;
  x = attributes.x;
  y = attributes.y;
  width = attributes.width;
  height = attributes.height;
  return true;
}

std::string DesktopSession::readFile(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool DesktopSession::waitFileEquals(const std::string& file, const std::string& text, int timeoutMs) {
  return waitFile(file, [&](const std::string& content) { return content == text; }, timeoutMs);
}

bool DesktopSession::waitFileContains(const std::string& file, const std::string& text,
                                      int timeoutMs) {
  return waitFile(
      file, [&](const std::string& content) { return content.find(text) != std::string::npos; },
      timeoutMs);
}

bool DesktopSession::waitFile(const std::string& file,
                              const std::function<bool(const std::string&)>& holds,
                              int timeoutMs) {
  int watcher = inotify_init1(IN_NONBLOCK);
  // The directory too: a file that does not exist yet is seen when it is made.
  std::string directory = file.substr(0, file.rfind('/') + 1);
  if (watcher >= 0) {
    inotify_add_watch(watcher, file.c_str(), IN_MODIFY | IN_CLOSE_WRITE);
    inotify_add_watch(watcher, directory.c_str(), IN_CREATE | IN_MOVED_TO | IN_CLOSE_WRITE);
  }
  long end = nowMs() + timeoutMs;
  bool equal = false;
  for (;;) {
    if (holds(readFile(file))) {
      equal = true;
      break;
    }
    long left = end - nowMs();
    if (left <= 0) break;
    pollfd p = {watcher, POLLIN, 0};
    poll(&p, watcher >= 0 ? 1 : 0, static_cast<int>(left < 1000 ? left : 1000));
    char buffer[4096];
    while (watcher >= 0 && read(watcher, buffer, sizeof buffer) > 0) {
    }
  }
  if (watcher >= 0) close(watcher);
  return equal;
}

bool DesktopSession::waitFileSettles(const std::string& file, const std::string& text, int quietMs) {
  int watcher = inotify_init1(IN_NONBLOCK);
  std::string directory = file.substr(0, file.rfind('/') + 1);
  if (watcher >= 0) {
    inotify_add_watch(watcher, file.c_str(), IN_MODIFY | IN_CLOSE_WRITE);
    inotify_add_watch(watcher, directory.c_str(), IN_CREATE | IN_MOVED_TO | IN_CLOSE_WRITE);
  }
  std::string last = readFile(file);
  long quietSince = nowMs();
  while (last != text && nowMs() - quietSince < quietMs) {
    long left = quietMs - (nowMs() - quietSince);
    pollfd p = {watcher, POLLIN, 0};
    poll(&p, watcher >= 0 ? 1 : 0, static_cast<int>(left < 1000 ? left : 1000));
    char buffer[4096];
    while (watcher >= 0 && read(watcher, buffer, sizeof buffer) > 0) {
    }
    std::string now = readFile(file);
    if (now != last) quietSince = nowMs();
    last = now;
  }
  if (watcher >= 0) close(watcher);
  return last == text;
}

std::vector<std::string> DesktopSession::dictionaryWords(const std::string& path) {
  return wordsOfDictionary(path);
}

std::vector<std::string> wordsOfDictionary(const std::string& path) {
  std::vector<std::string> words;
  std::string command = "'" + programPaths().qmdict + "' words '" + path + "'";
  FILE* out = popen(command.c_str(), "r");
  if (!out) return words;
  std::string word;
  for (int c; (c = std::fgetc(out)) != EOF;) {
    if (c != '\n') {
      word += static_cast<char>(c);
    } else if (!word.empty()) {
      words.push_back(word);
      word.clear();
    }
  }
  pclose(out);
  return words;
}

void DesktopSession::stopWatchingKeys() {
  pump();
  recorder_.stop();
}

bool DesktopSession::startWatchingKeys() {
  typed_.clear();
  repeatLike_ = 0;
  lastKey_ = {};
  if (recorder_.running()) return true;
  char missing[200];
  platform::x11::ExtensionSupport support = platform::x11::probeExtensions(watch_, missing, sizeof missing);
  if (!layout_.load(watch_)) return false;
  state_.synchronize(watch_);
  char why[200];
  return recorder_.start(watch_, watch_, support.xtestOpcode, why, sizeof why);
}

bool DesktopSession::waitTyped(const std::string& text, int timeoutMs) {
  long end = nowMs() + timeoutMs;
  for (;;) {
    pump();
    if (typed_.size() >= text.size() && typed_.compare(typed_.size() - text.size(), text.size(), text) == 0)
      return true;
    long left = end - nowMs();
    if (left <= 0) return false;
    pollfd p[2] = {{ConnectionNumber(watch_), POLLIN, 0}, {recorder_.fd(), POLLIN, 0}};
    poll(p, 2, static_cast<int>(left));
  }
}

void DesktopSession::watchKeyboardGrabs(Window window) {
  platform::x11::ErrorTrap trap(watch_);
  XSelectInput(watch_, window, FocusChangeMask);
  Window root, parent, *children = nullptr;
  unsigned count = 0;
  if (XQueryTree(watch_, window, &root, &parent, &children, &count)) {
    for (unsigned i = 0; i < count; ++i) watchKeyboardGrabs(children[i]);
  }
  if (children) XFree(children);
  XSync(watch_, False);
}

bool DesktopSession::waitKeyboardGrab(bool grabbed, int timeoutMs) {
  long end = nowMs() + timeoutMs;
  for (;;) {
    pump();
    if (keyboardGrabbed_ == grabbed) return true;
    long left = end - nowMs();
    if (left <= 0) return false;
    pollfd p = {ConnectionNumber(watch_), POLLIN, 0};
    poll(&p, 1, static_cast<int>(left));
  }
}

std::vector<std::string> DesktopSession::dictionaryWords() {
  std::string command =
      "'" + programPaths().qmdict + "' words '" + programDirectory() + "noname.qmd'";
  std::vector<std::string> words;
  FILE* out = popen(command.c_str(), "r");
  if (!out) return words;
  char line[256];
  while (std::fgets(line, sizeof line, out)) {
    std::string word(line);
    while (!word.empty() && (word.back() == '\n' || word.back() == '\r')) word.pop_back();
    words.push_back(word);
  }
  pclose(out);
  return words;
}

std::vector<int> DesktopSession::keysDown() {
  char keys[32];
  XQueryKeymap(watch_, keys);
  std::vector<int> down;
  for (int k = 8; k < 256; ++k)
    if (keys[k / 8] & (1 << (k % 8))) down.push_back(k);
  return down;
}

}  // namespace qmtest
