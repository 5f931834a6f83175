// File: platform/ibus/engine_thread.h
// The backend's own thread, which is the IBus engine: it connects to the IBus daemon, offers
// the engine "quillmate" (a factory on the bus, the component registered), and answers every
// key of the focused text field at once from the table the program published, never waiting
// for the program, but for a choice typed right after another key: that waits a moment at
// most for the table the program publishes once it has handled that key. Each key goes on to the program through the link, with the answer given.
// A choice (a taken Control+letter, a click on a candidate) commits its text here, before
// the answer, so that it lands before any key typed after it. The program thread asks it to
// show or hide the candidate table and to commit text; those requests run on this thread.
// The input method owns one; start() at open, stop() at close.
#pragma once

#include "platform/ibus/engine_link.h"

#include <string>
#include <thread>
#include <vector>

namespace platform::ibus {

// The name of the engine, as the desktop lists it, and of its component on the bus.
constexpr const char* kEngineName = "quillmate";
constexpr const char* kComponentName = "org.freedesktop.IBus.Quillmate";

// The candidate table as the program wants it shown: the entries' words by their letters,
// the title as the table's auxiliary text ("" for none). Dropped when something that closes
// the popup came after `handledUpTo`.
struct TableEntry {
  std::string label;   // "A", "B", ...
  std::string text;    // the word, UTF-8
};
struct TableRequest {
  std::vector<TableEntry> entries;
  std::string title;   // UTF-8
  uint32_t handledUpTo = 0;
};

struct EngineThreadState;

class EngineThread {
 public:
  EngineThread() = default;
  ~EngineThread() { stop(); }
  EngineThread(const EngineThread&) = delete;
  EngineThread& operator=(const EngineThread&) = delete;

  // Starts the thread and waits until it is on the bus with its engine offered, or has
  // failed (`why` then says why). `programFile` is what the component starts.
  bool start(EngineLink& link, const std::string& programFile, char* why, int whySize);
  // Ends the thread; what it showed is hidden first. Safe to call twice.
  void stop();
  bool running() const { return thread_.joinable(); }
  // Whether the desktop had chosen this engine already when the thread started.
  bool selectedAtStart() const { return selectedAtStart_; }

  // Requests of the program thread, carried out on the engine thread in the order made.
  void showTable(const TableRequest& request);
  void hideTable();
  void commit(const std::string& utf8);

 private:
  void run(std::string programFile);

  std::thread thread_;
  EngineThreadState* state_ = nullptr;   // the engine thread's own (engine_thread.cpp)
  bool selectedAtStart_ = false;
};

}  // namespace platform::ibus
