// File: qmsim/script_runner.h
// Plays one parsed scenario script against the whole program on the simulated desktop, in
// the current directory (the program directory), and counts its expectations. Start at
// runScript; the command-line program around it is qmsim/main.cpp. What each line does is
// its row of the command table (commands.h), which works on the Runner below.
#pragma once

#include <cstdio>
#include <map>
#include <string>

#include "platform/platform.h"
#include "qmsim/script.h"

namespace qmsim {

// Passed and failed expectations; a line that could not be carried out also counts as failed.
struct Tally {
  int passed = 0;
  int failed = 0;
};

// Runs `script` in `programDirectory`, which must be the current directory; GetModuleFileName
// reports a program file in it. Every failure is written to `out` as "SCRIPT:LINE: ...". The
// simulated desktop and every program-wide value start fresh for each script.
void runScript(const Script& script, const std::string& programDirectory, Tally& tally,
               FILE* out);

// One script's run: it plays the lines in order, the program's own run (from start to its
// end) in between, and keeps what the lines leave for later lines.
class Runner {
 public:
  Runner(const Script& script, const std::string& programDirectory, Tally& tally, FILE* out);

  void run();

  // What the commands use.

  // Whether the program runs: between start and its end.
  bool running() const { return running_; }
  // Runs the program from WinMain until it ends; the script goes on meanwhile.
  void startProgram(const Command& start);
  // Counts an expectation; a failed one is reported with what was expected and what was seen.
  void expect(const Command& c, bool ok, const std::string& expected, const std::string& got);
  // A line that could not be carried out counts as a failure.
  void fail(const Command& c, const std::string& message);
  // The window a script's ID names; false, reported as a failure of `c`, when none does.
  bool window(const Command& c, const std::string& id, platform::HWND* out);
  // A script's file names are in the program directory, wherever the program's file dialog
  // has moved the current directory since.
  std::string inDirectory(const std::string& name) const { return directory_ + "/" + name; }

  std::map<std::string, platform::HWND> windows;  // the script's application windows by ID
  size_t messagesSeen = 0;    // message boxes an expectation has looked at (no-message)
  std::string layout = "us";  // the keyboard layout's name, for messages
  bool closing = false;       // a line ends the program: no more lines while it winds down

 private:
  bool onIdle();
  bool runLine(const Command& c);
  void noteInput(const Command& c) { lastInputLine_ = c.line; }
  void showUpTo(int line);
  void reportNotes();

  const Script& script_;
  std::string directory_;
  Tally& tally_;
  FILE* out_;
  size_t next_ = 0;
  bool started_ = false;
  bool running_ = false;
  size_t notesSeen_ = 0;
  int lastInputLine_ = 0;
  size_t shown_ = 0;
};

}  // namespace qmsim
