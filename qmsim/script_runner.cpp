#include "qmsim/script_runner.h"

#include <cstdio>
#include <string>
#include <vector>

#include "platform/sim/sim_desktop.h"
#include "qmsim/commands.h"
#include "resources/program_resources.h"
#include "shell/program_reset.h"
#include "shell/win_main.h"

namespace qmsim {

namespace sim = platform::sim;

Runner::Runner(const Script& script, const std::string& programDirectory, Tally& tally,
               FILE* out)
    : script_(script), directory_(programDirectory), tally_(tally), out_(out) {}

void Runner::run() {
  sim::Desktop& desktop = sim::desktop();
  desktop.reset();
  desktop.setProgramDirectory(directory_);
  desktop.setIdleHandler([this] { return onIdle(); });
  const std::vector<Command>& commands = script_.commands;
  while (next_ < commands.size()) runLine(commands[next_++]);
  reportNotes();
  showUpTo(static_cast<int>(script_.sourceLines.size()));
  desktop.setIdleHandler(nullptr);
  desktop.reset();
}

void Runner::startProgram(const Command& start) {
  sim::Desktop& desktop = sim::desktop();
  noteInput(start);
  if (started_) desktop.resetProgram();
  qm::resetProgramState();
  started_ = true;
  closing = false;
  running_ = true;
  desktop.runProgram(qm::WinMain, qm::programResources(), platform::SW_SHOWNORMAL);
  running_ = false;
  reportNotes();
}

// The program waits with nothing queued: run lines until one queues input. Returns false
// at the end of the script, or after a line that ends the program, so that the desktop
// winds the program down.
bool Runner::onIdle() {
  reportNotes();
  if (closing || sim::desktop().sessionEnded()) return false;
  const std::vector<Command>& commands = script_.commands;
  while (next_ < commands.size()) {
    if (runLine(commands[next_++])) return true;
  }
  return false;
}

// Runs one line as its row says. Returns true when it queued input for the program.
bool Runner::runLine(const Command& c) {
  showUpTo(c.line);
  const CommandRow& row = commandRow(c.op);
  if (row.check != nullptr) {
    row.check(*this, c);
    return false;
  }
  if (row.phase == Phase::Input && !running_) {
    fail(c, "the program is not running (start it first)");
    return false;
  }
  if (!row.run(*this, c)) return false;
  noteInput(c);
  return true;
}

void Runner::expect(const Command& c, bool ok, const std::string& expected,
                    const std::string& got) {
  if (ok) {
    ++tally_.passed;
    return;
  }
  ++tally_.failed;
  std::fprintf(out_, "%s:%d: expected %s but got %s\n", script_.path.c_str(), c.line,
               expected.c_str(), got.c_str());
}

void Runner::fail(const Command& c, const std::string& message) {
  ++tally_.failed;
  std::fprintf(out_, "%s:%d: %s\n", script_.path.c_str(), c.line, message.c_str());
}

bool Runner::window(const Command& c, const std::string& id, platform::HWND* out) {
  auto found = windows.find(id);
  if (found == windows.end()) {
    fail(c, "no window " + id + " (make it with window " + id + " \"TITLE\")");
    return false;
  }
  *out = found->second;
  return true;
}

// With the source lines at hand, prints every line up to `line` (1-based) not shown yet,
// comments included, so that a reader follows the script as it runs; failures and notes
// appear right after the line they belong to.
void Runner::showUpTo(int line) {
  const std::vector<std::string>& lines = script_.sourceLines;
  for (; shown_ < lines.size() && static_cast<int>(shown_) < line; ++shown_) {
    std::fprintf(out_, "  %s\n", lines[shown_].c_str());
  }
}

// What the desktop could not deliver as asked, attributed to the last line that gave
// input. Shown, not counted: an expectation after it says whether it mattered.
void Runner::reportNotes() {
  const std::vector<std::string>& notes = sim::desktop().notes();
  for (; notesSeen_ < notes.size(); ++notesSeen_) {
    std::fprintf(out_, "%s:%d: note: %s\n", script_.path.c_str(), lastInputLine_,
                 notes[notesSeen_].c_str());
  }
}

void runScript(const Script& script, const std::string& programDirectory, Tally& tally,
               FILE* out) {
  Runner runner(script, programDirectory, tally, out);
  runner.run();
}

}  // namespace qmsim
