// File: tests/win32/wine_session.h
// One end-to-end session under Wine: a private Xvfb with openbox (without a window manager
// the X focus does not move Wine's foreground window), a fresh Wine prefix, the cross-built
// quillmate.exe with a prepared dictionary, Wine's notepad as the assisted application,
// keys typed with xdotool, and wine_probe.exe reading what notepad holds. Every wait ends on
// an event (a window mapped; a change of notepad's text, which a hook in notepad's thread
// signals to the probe); timeouts are safety nets.
#pragma once

#include "tests/x11/xvfb_server.h"

#include <X11/Xlib.h>
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace qmtest {

// Why these tests cannot run here ("" when they can): no Wine, no Windows build.
std::string wineSkipReason();

class WineSession {
 public:
  ~WineSession() { stop(); }

  // Xvfb, openbox, the hotkey freed, a fresh prefix made with wineboot. False when
  // something does not come up.
  bool start();
  void stop();

  // Writes %APPDATA%\Quillmate\noname.qmd of these words with qmdict.exe.
  bool prepareDictionary(const std::vector<std::string>& words);
  // Writes it as a dictionary of exactly these entries (any bytes, phrases too), sorted.
  bool writeDictionary(std::vector<std::string> entries);
  // The entries of that dictionary in its order, read with the native qmdict.
  std::vector<std::string> dictionaryWords();
  // Starts quillmate.exe (the built one, or `program`, a Windows path) and waits for its main
  // window.
  bool startQuillmate(const std::string& program = "");
  // The assisted application: Wine's notepad, or its WordPad (a rich edit control).
  enum class Editor { Notepad, WordPad };
  // Starts it, waits for its window, gives it the focus and starts the probe.
  bool startEditor(Editor editor);
  bool startNotepad() { return startEditor(Editor::Notepad); }
  void stopEditor();   // ends it (a later startEditor starts a fresh one)
  bool startProbe();       // wine_probe.exe, for the questions below
  bool focusNotepad();
  bool focusQuillmate();   // its main window, as a click on it
  bool moveNotepad(int x, int y);   // its frame's corner on the screen, waiting for the move
  // A window of the probe's with a password edit, focused; waits for it.
  bool startPasswordWindow();
  // Starts quillmate.exe without waiting for anything; then its Linux process is
  // quillmatePid().
  bool launchQuillmate();
  // The text of the box "Quillmate cannot start" once it shows (answered with OK), or
  // "<none>" when none came within the time.
  std::string startupFailure(int timeoutMs = 30000);
  // Starts another quillmate.exe and returns its exit status (-1 when it does not end).
  int startSecondQuillmate();
  // Runs a Windows program to its end (wine PROGRAM ARGUMENTS...); its exit status.
  int runWindowsProgram(const std::vector<std::string>& arguments, int timeoutMs = 60000);
  std::string windowsDrive() const { return prefix_ + "/drive_c/"; }   // C:\ on Linux
  int screenWidth() const;

  bool keys(const std::string& keyNames);   // xdotool key, names apart by spaces
  // Runs xdotool with these arguments (commands may be chained: type ... key ... type ...).
  bool xdotool(const std::vector<std::string>& arguments);
  bool type(const std::string& text);       // xdotool type
  bool click(int x, int y);

  bool waitPopupShown(int timeoutMs = 10000);
  bool waitPopupHidden(int timeoutMs = 10000);
  bool popupGeometry(int& x, int& y, int& width, int& height);

  // Waits until notepad's text is `text` (escaped as text() answers), looking again whenever
  // it changes.
  bool waitText(const std::string& text, int timeoutMs = 10000);
  // The same, with every line end read as \n (`text` escaped, its line ends as \n).
  bool waitLines(const std::string& text, int timeoutMs = 10000);
  std::string text() { return probe("text"); }
  std::string rawText();   // the text itself, line ends as the editor keeps them
  bool clearText() { return probe("clear") == "cleared"; }
  // Types `keys` (escaped as text() answers; ^x is Control+x) with one SendInput call.
  std::string sendInput(const std::string& keys) { return probe("sendinput " + keys); }
  // A menu command of quillmate's main window, as a click on it.
  bool command(int id) { return probe("command " + std::to_string(id)) == "posted"; }
  // quillmate's open dialog as the probe's "dialog" answers it, once `done` holds for it
  // (looked at again on every event of the X server); the last answer.
  std::string waitDialog(const std::function<bool(const std::string&)>& done, int timeoutMs = 10000);
  std::string windowsUser() const;   // the user's name in the prefix's paths
  // Where quillmate's message box is ("X Y WIDTH HEIGHT"), once `shown` says so of the
  // probe's answer ("<none>" when there is none); the last answer.
  std::string waitBox(bool shown, int timeoutMs = 10000);
  std::string focusedControl() { return probe("focus"); }
  // Until the window with the keys is `classAndId` (as focusedControl answers).
  bool waitFocus(const std::string& classAndId, int timeoutMs = 10000);
  // quillmate loses its keyboard hook, as Windows takes one out.
  bool dropHook() { return probe("drophook") == "done"; }
  // Until the notices at the top of quillmate's main window hold `part`; the last seen.
  std::string waitNotice(const std::string& part, int timeoutMs = 10000);
  // quillmate's program thread is blocked for 1.5 s from now.
  bool blockQuillmate() { return probe("block") == "blocked"; }
  std::string keysDown() { return probe("keys"); }
  // Until no key is down (the last release may still be on its way); the keys still down.
  std::string waitNoKeyDown(int timeoutMs = 5000);
  std::string caret() { return probe("caret"); }
  std::string endSession() { return probe("endsession"); }
  // Runs a Windows command line as it stands, through the probe; its exit status as text.
  std::string runCommandLine(const std::string& line) { return probe("run " + line); }

  bool waitQuillmateEnded(int timeoutMs = 20000);
  std::string dataDirectory() const;   // the Unix path of %APPDATA%\Quillmate\, with '/'
  pid_t quillmatePid() const { return quillmate_; }   // the Linux process running it
  pid_t notepadPid() const { return notepad_; }
  const std::string& display() const { return server_.name(); }
  Display* watch() const { return watch_; }

 private:
  std::vector<std::string> wineEnvironment() const;
  pid_t spawnWine(const std::vector<std::string>& arguments);
  int runWine(const std::vector<std::string>& arguments, int timeoutMs);
  // One line from the probe for one command, "<probe gone>" when none comes within
  // `timeoutMs`.
  std::string probe(const std::string& command, int timeoutMs = 20000);
  Window popupWindow();

  XvfbServer server_;
  Display* watch_ = nullptr;
  std::string prefix_;
  pid_t openbox_ = 0, quillmate_ = 0, notepad_ = 0, probe_ = 0, passwordWindow_ = 0;
  int probeIn_ = -1, probeOut_ = -1;
  std::string probeBuffer_;
  Window notepadWindow_ = 0;   // the editor's
  const char* editorTitle_ = nullptr;
};

}  // namespace qmtest
