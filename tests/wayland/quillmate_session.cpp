#include "tests/wayland/quillmate_session.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace qmtest {

namespace {

constexpr const char* kMainTitle = "Quillmate  [Ctrl+Alt+F7]";
constexpr const char* kTrace = "quillmate-trace: ";
constexpr const char* kShown = "popup shown";
constexpr const char* kHidden = "popup hidden";
constexpr const char* kDrawn = "popup drawn after key press ";
constexpr const char* kFieldActive = "field active";

std::string shellQuoted(const std::string& word) {
  std::string out = "'";
  for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

}  // namespace

bool QuillmateSession::start(const std::vector<std::string>& words,
                             const std::vector<std::string>& setUp,
                             const std::vector<std::string>& extraEnv) {
  return prepare(words, setUp) && startQuillmate(extraEnv);
}

bool QuillmateSession::prepare(const std::vector<std::string>& words,
                               const std::vector<std::string>& setUp) {
  // Our own windows float, as a user may have them, so that they cover no corner.
  if (!sway_.start("for_window [title=\"^Quillmate\"] floating enable\n")) {
    why_ = sway_.why();
    return false;
  }
  if (!keyboard_.create(sway_.connection(), keyboardLayout_.c_str())) {
    why_ = "no virtual keyboard";
    return false;
  }
  const std::string directory = dataDirectory();
  for (const std::string& dir : {sway_.path("home/.local"), sway_.path("home/.local/share"), directory})
    mkdir(dir.c_str(), 0700);
  std::ofstream(sway_.path("words.txt")) << [&] {
    std::string text;
    for (const std::string& w : words) text += w + "\n";
    return text;
  }();
  const std::string command = shellQuoted(QM_QMDICT_PATH) + " add --min 3 " +
                              shellQuoted(directory + "noname.qmd") + " " +
                              shellQuoted(sway_.path("words.txt")) + " > /dev/null";
  if (std::system(command.c_str()) != 0) {
    why_ = "qmdict add failed";
    return false;
  }
  {
    std::ofstream records(directory + "quillmat.hap", std::ios::binary);
    for (const std::string& name : setUp) {
      char record[26] = {};   // the name (at most 23 characters) and the depth 0
      std::strncpy(record, name.c_str(), 23);
      records.write(record, sizeof record);
    }
  }
  if (geteuid() == 0) {
    const std::string owner = std::to_string(sway_.uid()) + ":" + std::to_string(sway_.gid());
    std::system(("chown -R " + owner + " " + shellQuoted(sway_.path("home"))).c_str());
  }
  return true;
}

bool QuillmateSession::startQuillmate(const std::vector<std::string>& extraEnv) {
  std::vector<std::string> env = {"QM_WAYLAND_TRACE=1"};
  const char* lsan = getenv("LSAN_OPTIONS");
  env.push_back(std::string("LSAN_OPTIONS=") + (lsan ? std::string(lsan) + ":" : "") +
                "suppressions=" + QM_LSAN_SUPPRESSIONS);
  env.insert(env.end(), extraEnv.begin(), extraEnv.end());
  if (!sway_.launch({QM_QUILLMATE_PATH}, env, &quillmate_)) {
    why_ = "quillmate did not start";
    return false;
  }
  // The main window is an XWayland window: its toplevel is on the screen once it maps.
  if (!sway_.waitActivated(kMainTitle, 15000)) {
    why_ = "quillmate's main window did not map: " + sway_.errors(quillmate_);
    return false;
  }
  return true;
}

int QuillmateSession::stopQuillmate() {
  if (!quillmate_.pid) return -1;
  sway_.terminate(quillmate_);
  return sway_.waitEnd(quillmate_, 15000);
}

bool QuillmateSession::startFoot(const std::string& title, const std::string& appId,
                                 const std::string& file) {
  Launched foot;
  const int active = traceCount(kFieldActive);
  const std::string shell = "stty -icanon -echo; exec cat > " + shellQuoted(file);
  if (!sway_.launch({"foot", "--app-id=" + appId, "--title=" + title, "sh", "-c", shell}, {}, &foot))
    return false;
  return sway_.waitActivated(title, 10000) && (!quillmate_.pid || waitFieldActive(active + 1));
}

bool QuillmateSession::waitFieldActive(int count) {
  // A new grab is the compositor's once it has sent the grab its keymap.
  return sway_.waitFiles([&] {
    return traceCount(kFieldActive) >= count &&
           traceCount("keymap received") >= traceCount("keyboard grabbed");
  }, 10000);
}

bool QuillmateSession::startZenity(const std::string& title, bool password, Launched* zenity) {
  std::vector<std::string> argv = {"zenity", "--entry", "--title=" + title, "--text=Type"};
  if (password) argv.push_back("--hide-text");
  const int active = traceCount(kFieldActive);
  if (!sway_.launch(argv, {"GDK_BACKEND=wayland", "NO_AT_BRIDGE=1"}, zenity)) return false;
  return sway_.waitActivated(title, 10000) && (!quillmate_.pid || waitFieldActive(active + 1));
}

int QuillmateSession::traceCount(const std::string& what) const {
  if (!quillmate_.pid) return 0;
  const std::string text = sway_.errors(quillmate_);
  const std::string line = kTrace + what;
  int count = 0;
  for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++count;
  return count;
}

std::vector<std::string> QuillmateSession::traceSaid(const std::string& what) const {
  std::vector<std::string> said;
  if (!quillmate_.pid) return said;
  const std::string text = sway_.errors(quillmate_);
  const std::string line = kTrace + what;
  for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) {
    const size_t from = at + line.size(), end = text.find('\n', from);
    if (end == std::string::npos) break;   // still being written
    said.push_back(text.substr(from, end - from));
  }
  return said;
}

bool QuillmateSession::waitCommits(int count, int timeoutMs) {
  const std::string committed = std::string(kTrace) + "text committed ";
  return sway_.waitFiles([&] {
    const std::string text = sway_.errors(quillmate_);
    const size_t at = text.rfind(committed);
    return at != std::string::npos && std::atoi(text.c_str() + at + committed.size()) >= count;
  }, timeoutMs);
}

std::string QuillmateSession::traceTail(int lines) const {
  const std::string text = sway_.errors(quillmate_);
  size_t at = text.size();
  for (int n = 0; n <= lines && at > 0; ++n) at = text.rfind('\n', at - 1);
  return at == std::string::npos ? text : text.substr(at + 1);
}

bool QuillmateSession::waitTrace(const std::string& what, int count, int timeoutMs) {
  return sway_.waitFiles([&] { return traceCount(what) >= count; }, timeoutMs);
}

int QuillmateSession::popupShows() const { return traceCount(kShown); }
int QuillmateSession::popupHides() const { return traceCount(kHidden); }

bool QuillmateSession::waitPopupShows(int count, int timeoutMs) {
  return sway_.waitFiles([&] { return popupShows() >= count; }, timeoutMs);
}

bool QuillmateSession::waitPopupHides(int count, int timeoutMs) {
  return sway_.waitFiles([&] { return popupHides() >= count; }, timeoutMs);
}

bool QuillmateSession::lastPopup(std::string* corner, int* x, int* y, int* width, int* height) const {
  const std::string text = sway_.errors(quillmate_);
  const std::string shown = std::string(kTrace) + kShown;
  const size_t at = text.rfind(shown);
  if (at == std::string::npos) return false;
  char name[32] = "";
  if (std::sscanf(text.c_str() + at + shown.size(), " %31s %d %d %dx%d", name, x, y, width,
                  height) != 5)
    return false;
  *corner = name;
  return true;
}

bool QuillmateSession::waitPopupAfterKey(int presses, int timeoutMs) {
  const std::string drawn = std::string(kTrace) + kDrawn;
  const std::string hidden = std::string(kTrace) + kHidden;
  return sway_.waitFiles([&] {
    const std::string text = sway_.errors(quillmate_);
    const size_t at = text.rfind(drawn);
    if (at == std::string::npos) return false;
    const size_t hiddenAt = text.rfind(hidden);
    return (hiddenAt == std::string::npos || hiddenAt < at) &&
           std::atoi(text.c_str() + at + drawn.size()) >= presses;
  }, timeoutMs);
}

bool QuillmateSession::typeUntilPopup(const std::string& prefix) {
  const int before = popupShows();
  return keyboard_.type(prefix) && waitPopupShows(before + 1);
}

bool QuillmateSession::clickEntry(int entry, int entries) {
  if (!pointerMade_) {
    const int taken = traceCount("pointer taken");
    if (!pointer_.create(sway_.connection()) || !waitTrace("pointer taken", taken + 1)) return false;
    pointerMade_ = true;
  }
  std::string corner;
  int x = 0, y = 0, width = 0, height = 0;
  if (!lastPopup(&corner, &x, &y, &width, &height) || entries <= 0) return false;
  const std::vector<platform::wayland::Output>& outputs = sway_.connection().outputs();
  if (outputs.empty()) return false;
  // A one-pixel frame; the title's row is three pixels taller than an entry's.
  const int row = (height - 2 - 3) / (entries + 1);
  const int left = corner == "upper-right" ? x - width : x;
  if (!pointer_.moveTo(left + width / 2, y + 1 + row + 3 + row * entry + row / 2,
                       outputs[0].width(), outputs[0].height()))
    return false;
  // The popup knows the pointer is over it before the button goes down (it may have been
  // there already, left by the last click).
  const std::string over = std::string(kTrace) + "pointer over the popup";
  const std::string off = std::string(kTrace) + "pointer off the popup";
  return sway_.waitFiles([&] {
    const std::string text = sway_.errors(quillmate_);
    const size_t overAt = text.rfind(over), offAt = text.rfind(off);
    return overAt != std::string::npos && (offAt == std::string::npos || offAt < overAt);
  }) && pointer_.click();
}

bool QuillmateSession::waitFileEquals(const std::string& file, const std::string& text, int timeoutMs) {
  return sway_.waitFiles([&] { return readFile(file) == text; }, timeoutMs);
}

std::vector<std::string> QuillmateSession::dictionaryWords() {
  const std::string list = sway_.path("words.out");
  const std::string command = shellQuoted(QM_QMDICT_PATH) + " words " +
                              shellQuoted(dataDirectory() + "noname.qmd") + " > " + shellQuoted(list);
  std::vector<std::string> words;
  if (std::system(command.c_str()) != 0) return words;
  std::stringstream in(readFile(list));
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

}  // namespace qmtest
