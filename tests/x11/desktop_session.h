// File: tests/x11/desktop_session.h
// One end-to-end session: a private Xvfb (with or without openbox), the real quillmate
// program in a fresh data directory, and real applications (xterm running cat, zenity's GTK
// entry, the GTK editor mousepad) driven with xdotool. Every wait ends on an event: a window mapped or unmapped, a
// file written (inotify), a key seen by RECORD, a process ending; timeouts are safety nets.
#pragma once

#include "platform/x11/key_recorder.h"
#include "platform/x11/keyboard_layout.h"
#include "platform/x11/keyboard_state.h"
#include "tests/x11/xvfb_server.h"

#include <X11/Xlib.h>
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace qmtest {

// Paths of the programs under test, from the build.
struct ProgramPaths {
  std::string quillmate;
  std::string qmdict;
};
const ProgramPaths& programPaths();

// Writes quillmate's data directory `directory` (made when missing): the dictionary
// noname.qmd of these words (harvested by qmdict, its word list written in `scratch`) and,
// when given, a quillmat.hap with one set-up application.
bool writeProgramData(const std::string& directory, const std::string& scratch,
                      const std::vector<std::string>& words, const char* setupTitle = nullptr,
                      int setupDepth = 0);

// The words of a dictionary file, as qmdict lists them.
std::vector<std::string> wordsOfDictionary(const std::string& path);

// The environment quillmate runs with in these tests: its data directory below `dataHome`,
// and under the sanitizers the leak suppressions of the libraries below FLTK.
std::vector<std::string> quillmateEnvironment(const std::string& dataHome);

class DesktopSession {
 public:
  ~DesktopSession() { stop(); }

  // Starts the server (Control+Alt+F7 freed from the terminal switch), openbox when asked,
  // and the watch connection. False when something does not come up. `screen` ("WxH", empty:
  // the server's default) and `monitors` (xrandr geometries "W/MMxH/MM+X+Y", the first taking
  // the server's output) make a desktop of several monitors, set up before openbox starts.
  bool start(bool windowManager, const std::string& screen = "",
             const std::vector<std::string>& monitors = {});
  void stop();
  // Whether openbox (when started) and quillmate still run: a failure message says when one
  // ended early (something outside the test can end them too).
  bool windowManagerRunning();
  const std::string& windowManagerEnd() const { return windowManagerEnd_; }  // how it ended
  bool quillmateRunning();

  // Writes the dictionary noname.qmd of these words (harvested by qmdict) and, when given,
  // a quillmat.hap with one set-up application.
  bool prepareData(const std::vector<std::string>& words, const char* setupTitle = nullptr,
                   int setupDepth = 0);
  // Variables ("NAME=value") that quillmate and the applications started from now on get,
  // such as the address of a session bus.
  void addEnvironment(const std::vector<std::string>& variables) {
    environment_.insert(environment_.end(), variables.begin(), variables.end());
  }
  // Starts quillmate and waits for its main window to be on the screen (under a window
  // manager: placed in its frame and mapped). With `stderrFile`, what it prints on standard
  // error goes there.
  bool startQuillmate(const std::string& stderrFile = "");
  // Ends quillmate with SIGTERM (it closes as from the system menu) and waits for its end.
  int stopQuillmate();
  // Starts one more quillmate on this display (for the same data directory) and returns its
  // pid, without waiting for anything.
  pid_t spawnQuillmate(const std::string& stderrFile);
  // Waits for quillmate to end by itself; its exit status, or -1 when it runs on.
  int waitQuillmateEnd(int timeoutMs = 10000);
  // Ends the X server under the running quillmate (our own connections closed first) and
  // waits for quillmate's end; its exit status.
  int endServerUnderQuillmate();

  // An xterm titled `title` whose shell reads keys one by one into `file` (cat, without
  // canonical line editing, so every character lands in the file at once), with the further
  // xterm options `options`. Returns its window.
  Window startXterm(const std::string& title, const std::string& file,
                    const std::vector<std::string>& options = {});
  // zenity --entry titled `title`, its answer written to `answerFile` when it ends.
  Window startZenity(const std::string& title, const std::string& answerFile);
  // The process last started by startApplication, and its end (TERM, then KILL).
  pid_t lastStarted() const { return children_.empty() ? 0 : children_.back(); }
  void stopApplication(pid_t pid);
  // The popup followed from now on: the override-redirect windows of the client that owns
  // `window` (0: quillmate's, the client of its main window).
  void followPopupsOf(Window window) { popupOwner_ = window; }
  Window popupWindow() const { return popup_; }
  // Any application (argv), its window found by its title; 0 when it does not appear.
  // Chromium gets a fresh profile and its own password store.
  Window startApplication(const std::vector<std::string>& argv, const std::string& title,
                          const std::vector<std::string>& env = {});
  // Waits for zenity to end (after Return); returns its exit status.
  int waitZenity();
  // mousepad editing `file` (made empty first), which it saves on Control+S. Returns its
  // window once mapped.
  Window startMousepad(const std::string& file);
  // The Qt editor featherpad editing `file` (made empty first), saved on Control+S, set to
  // change nothing that is typed. Returns its window once mapped, 0 when it is not installed.
  Window startFeatherpad(const std::string& file);
  // LibreOffice Writer editing the text file `file` (made empty first), in a fresh profile
  // that saves it as text on Control+S without asking and corrects nothing as it is typed.
  // 0 when Writer is not installed or does not come up.
  Window startWriter(const std::string& file);

  // Gives `window` the keyboard focus (as a window manager's activation with openbox).
  bool focus(Window window);
  // xdotool key / type with these arguments; returns when xdotool has ended.
  bool keys(const std::string& keyNames);
  bool type(const std::string& text);
  // xdotool type, one character every `msPerKey` milliseconds: the typing rate.
  bool typeAt(const std::string& text, int msPerKey);
  bool click(int x, int y);

  // Our windows: the main window, any window found by its title, and where one is.
  Window mainWindow() const { return mainWindow_; }
  Window waitWindow(const std::string& title, int timeoutMs = 5000) {
    return waitForTitle(title, timeoutMs);
  }
  bool waitWindowGone(Window window, int timeoutMs = 5000);
  bool windowOrigin(Window window, int& x, int& y);

  // The popup: waits until it is mapped (unmapped); its geometry on the screen.
  bool waitPopupShown(int timeoutMs = 5000);
  bool waitPopupHidden(int timeoutMs = 5000);
  bool popupGeometry(int& x, int& y, int& width, int& height);
  int popupMaps() const { return popupMaps_; }
  int popupUnmaps() const { return popupUnmaps_; }
  // Waits until `done` holds, looking again after every event of the watch connection (the
  // popup's and the other top-level windows' map, unmap and configure events among them).
  bool waitUntil(const std::function<bool()>& done, int timeoutMs = 5000);
  // Waits until the popup has been mapped `count` times since quillmate started.
  bool waitPopupMaps(int count, int timeoutMs = 5000);

  // Waits until `file` holds exactly `text` (the file may not exist yet).
  bool waitFileEquals(const std::string& file, const std::string& text, int timeoutMs = 5000);
  // Waits until `file` holds `text` somewhere.
  bool waitFileContains(const std::string& file, const std::string& text, int timeoutMs = 5000);
  // Waits until `holds` is true of what `file` holds, asked at first and after every change
  // of the file or its directory (a save that renames a fresh file over it included).
  bool waitFile(const std::string& file, const std::function<bool(const std::string&)>& holds,
                int timeoutMs);
  std::string readFile(const std::string& file);
  // Waits until `file` holds exactly `text`, or until it has not changed for `quietMs`
  // (whatever arrives late arrives within that). Returns whether it holds `text`.
  bool waitFileSettles(const std::string& file, const std::string& text, int quietMs = 10000);

  // Starts collecting the characters that keys of quillmate type (RECORD on our own
  // connection, translated with the server's layout); waitTyped waits for them to end with
  // `text`. typedSoFar() is what came since startWatchingKeys.
  bool startWatchingKeys();
  bool waitTyped(const std::string& text, int timeoutMs = 5000);
  std::string typedSoFar() const { return typed_; }
  // Presses, since startWatchingKeys, that came right after a release of the same key with
  // the same server time: what toolkits take for the key's auto-repeat (and some drop).
  int repeatLikePresses() const { return repeatLike_; }
  // Stops collecting (the recorder holds only so many events between two waits).
  void stopWatchingKeys();

  // Follows the focus events of `window` and the windows inside it, which tell when a
  // keyboard grab begins or ends there; waitKeyboardGrab waits until one has begun (ended).
  void watchKeyboardGrabs(Window window);
  bool waitKeyboardGrab(bool grabbed, int timeoutMs = 5000);

  // The words of the dictionary noname.qmd in the data directory (qmdict words).
  std::vector<std::string> dictionaryWords();

  // The keycodes the server holds down now (empty when no key is left down).
  std::vector<int> keysDown();

  // The words of a dictionary file, as qmdict lists them.
  std::vector<std::string> dictionaryWords(const std::string& path);

  const std::string& display() const { return server_.name(); }
  const std::string& dataDirectory() const { return dataHome_; }
  std::string programDirectory() const { return dataHome_ + "/quillmate/"; }
  std::string tempPath(const std::string& name) const { return dataHome_ + "/" + name; }
  Display* watch() const { return watch_; }
  pid_t quillmatePid() const { return quillmate_; }
  pid_t serverPid() const { return server_.pid(); }

 private:
  void pump();
  Window waitForTitle(const std::string& title, int timeoutMs);
  bool waitViewable(Window window, int timeoutMs);

  XvfbServer server_;
  Display* watch_ = nullptr;
  bool windowManager_ = false;
  pid_t openbox_ = 0;
  std::string windowManagerEnd_;
  pid_t quillmate_ = 0;
  pid_t zenity_ = 0;
  std::vector<pid_t> children_;
  std::string dataHome_;
  std::vector<std::string> environment_;

  Window mainWindow_ = 0;
  Window popup_ = 0;
  Window popupOwner_ = 0;
  bool popupVisible_ = false;
  int popupMaps_ = 0;
  int popupUnmaps_ = 0;
  bool keyboardGrabbed_ = false;

  platform::x11::KeyboardLayout layout_;
  platform::x11::KeyboardState state_{layout_};
  platform::x11::KeyRecorder recorder_;
  std::string typed_;
  int repeatLike_ = 0;
  platform::x11::DeviceEvent lastKey_ = {};
};

}  // namespace qmtest
