// File: platform/ibus/engine_link.h
// What the engine thread and the program thread exchange, and nothing else: the engine
// thread queues what IBus told it (keys with its answer, focus, cursor, purpose, clicks) for
// the program thread, which reads the queue inside its wait; the program thread publishes
// the table of keys it takes, with the text each choice commits, which the engine thread
// answers from. Neither side ever waits for the other's work: the one lock guards a copy.
// The input method (input_method.h) owns one link.
#pragma once

#include "platform/taken_keys.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace platform::ibus {

constexpr int kChoiceTextSize = kTakenTextSize;
constexpr int kClientNameSize = 64;

// One thing IBus told the engine thread, in the order it came (sequence numbers rise by 1).
struct EngineEvent {
  enum class Kind : uint8_t {
    Key,               // keyval, keycode, state; taken: the application does not get it
    Focused,           // a text field got the focus: context, client (its program's name)
    Unfocused,         // the context lost it
    Cursor,            // the context's cursor rectangle on the screen
    ContentType,       // the context's purpose and hints
    CandidateClicked,  // a click on entry `candidate` of the shown table
    LayoutChanged,     // the keys come in another layout group from this event on
    Lost,              // the connection to IBus is gone
  };
  Kind kind = Kind::Key;
  uint32_t sequence = 0;
  uint32_t context = 0;   // the engine object of one input context, numbered from 1
  uint32_t keyval = 0, keycode = 0, state = 0;
  bool taken = false;
  int x = 0, y = 0, width = 0, height = 0;
  uint32_t purpose = 0, hints = 0;
  int candidate = -1;
  // Key (a choice) and CandidateClicked: the text committed already, in the program's 8-bit
  // characters ("" for none); Focused: the client's name.
  char text[kChoiceTextSize > kClientNameSize ? kChoiceTextSize : kClientNameSize] = "";
};

// The table of keys taken as the program last published it (each choice with the text it
// commits) and the sequence number of the last event the program had handled then: a choice
// is answered from it only when nothing that could change the popup has come since.
struct PublishedKeys {
  TakenKeys keys = {};
  uint32_t handledUpTo = 0;
};

class EngineLink {
 public:
  EngineLink();
  ~EngineLink();
  EngineLink(const EngineLink&) = delete;
  EngineLink& operator=(const EngineLink&) = delete;

  // --- The engine thread ---
  // Queues an event (its sequence number is given here) and wakes the program's wait.
  // Returns the number given. A full queue drops the oldest event and says so.
  uint32_t push(EngineEvent event);
  // The last published table.
  PublishedKeys published();
  // The table the program publishes once it has handled event `sequence`, or the last one
  // published when that takes longer than `timeoutMs`.
  PublishedKeys publishedAfter(uint32_t sequence, int timeoutMs);

  // --- The program thread ---
  // The descriptor that is readable while events wait; drain() empties it before reading.
  int fd() const { return wakeFd_; }
  void drain();
  bool pop(EngineEvent& event);
  // Events dropped because the program did not read them in time (the queue holds a few
  // thousand: seconds of fast typing).
  int dropped();
  void publish(const PublishedKeys& keys);

 private:
  static constexpr int kCapacity = 4096;
  std::mutex lock_;
  EngineEvent* ring_;   // kCapacity events
  int head_ = 0, count_ = 0, dropped_ = 0;
  uint32_t nextSequence_ = 1;
  PublishedKeys published_;
  std::condition_variable publishedChanged_;
  int wakeFd_ = -1;
};

}  // namespace platform::ibus
