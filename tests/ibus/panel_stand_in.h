// File: tests/ibus/panel_stand_in.h
// The test as the desktop's IBus panel: it owns the panel's name on a private IBus daemon,
// so the daemon hands it what an engine shows (the candidate table, its auxiliary text, the
// cursor it stands at), records every change, and clicks candidates as a user would. Its
// own thread dispatches the bus; the waits end when a change comes (timeouts are safety nets).
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct _GMainContext;
struct _GMainLoop;
struct _IBusBus;
struct _IBusPanelService;

namespace qmtest {

// The candidate table as the panel has it now.
struct PanelTable {
  bool shown = false;
  std::vector<std::string> labels;
  std::vector<std::string> candidates;
  std::string auxiliary;   // "" while hidden
  int cursorX = 0, cursorY = 0, cursorHeight = 0;   // where the desktop would show it
  int updates = 0;         // tables shown since the start
  std::vector<std::string> firstCandidates;   // of each of them, in order
  double lastShownAt = 0;  // when the last one was shown (CLOCK_MONOTONIC, milliseconds)
};

class PanelStandIn {
 public:
  ~PanelStandIn() { stop(); }

  // Connects to the IBus daemon at `address` and takes the panel's name; false when the
  // daemon does not answer.
  bool start(const std::string& address);
  void stop();

  // Sets the daemon's global engine, waiting for its answer; false when it refused.
  bool setGlobalEngine(const std::string& name);

  // Waits until `done` holds for the table (checked at once, then at every change).
  bool wait(const std::function<bool(const PanelTable&)>& done, int timeoutMs = 5000);
  // Shorthands: the table shows exactly these candidates; no table is shown.
  bool waitCandidates(const std::vector<std::string>& candidates, int timeoutMs = 5000);
  bool waitHidden(int timeoutMs = 5000);
  PanelTable table();

  // A click on the candidate at `index` of the shown table.
  void click(int index);

 private:
  void run(std::string address);
  void changed(const std::function<void(PanelTable&)>& change);

  std::thread thread_;
  _GMainContext* context_ = nullptr;
  _GMainLoop* loop_ = nullptr;
  _IBusBus* bus_ = nullptr;
  _IBusPanelService* panel_ = nullptr;

  std::mutex lock_;
  std::condition_variable changes_;
  PanelTable table_;
  bool ready_ = false, connected_ = false;

  friend struct PanelSignals;
};

}  // namespace qmtest
