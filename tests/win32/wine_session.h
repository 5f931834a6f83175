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
  // Starts quillmate.exe (the built one, or `program`, a Windows path) and waits for its main
  // window.
  bool startQuillmate(const std::string& program = "");
  bool startNotepad();     // waits for its window, gives it the focus, starts the probe
  bool startProbe();       // wine_probe.exe, for the questions below
  bool focusNotepad();
  bool moveNotepad(int x, int y);   // its frame's corner on the screen, waiting for the move
  // A window of the probe's with a password edit, focused; waits for it.
  bool startPasswordWindow();
  // Starts another quillmate.exe and returns its exit status (-1 when it does not end).
  int startSecondQuillmate();
  // Runs a Windows program to its end (wine PROGRAM ARGUMENTS...); its exit status.
  int runWindowsProgram(const std::vector<std::string>& arguments, int timeoutMs = 60000);
  std::string windowsDrive() const { return prefix_ + "/drive_c/"; }   // C:\ on Linux
  int screenWidth() const;

  bool keys(const std::string& keyNames);   // xdotool key, names apart by spaces
  bool type(const std::string& text);       // xdotool type
  bool click(int x, int y);

  bool waitPopupShown(int timeoutMs = 10000);
  bool waitPopupHidden(int timeoutMs = 10000);
  bool popupGeometry(int& x, int& y, int& width, int& height);

  // Waits until notepad's text is `text` (escaped as text() answers), looking again whenever
  // it changes.
  bool waitText(const std::string& text, int timeoutMs = 10000);
  std::string text() { return probe("text"); }
  std::string keysDown() { return probe("keys"); }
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
  std::string probe(const std::string& command);
  Window popupWindow();

  XvfbServer server_;
  Display* watch_ = nullptr;
  std::string prefix_;
  pid_t openbox_ = 0, quillmate_ = 0, notepad_ = 0, probe_ = 0, passwordWindow_ = 0;
  int probeIn_ = -1, probeOut_ = -1;
  std::string probeBuffer_;
  Window notepadWindow_ = 0;
};

}  // namespace qmtest
