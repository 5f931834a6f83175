// File: platform/wayland/engine_thread.h
// The backend's own thread, which is the seat's input method: on a connection of its own it
// binds the input method, grabs the keyboard while a text field is active, and answers every
// key at once from the table of taken keys the program published (key_handoff.h): a key not
// taken goes straight back to the application through the program's own virtual keyboard,
// one taken stays here. Every key goes on to the program thread with that answer. After a
// taken key, the keys that follow wait here until the program has answered it (committed a
// completion, or let the key go), so that nothing typed after a choice lands before it. The
// program thread's requests (commit text, type a key, let the held keys go) run on this
// thread in the order made; a commit waits (and with it what follows) while the field is
// away within the grab's grace, and until the field shows the characters of the keys passed
// before it (a short while at most), and keys passed on meanwhile wait behind it. The
// backend owns one; start() at open, stop() at close.
#pragma once

#include "platform/wayland/connection.h"
#include "platform/wayland/im_core/key_handoff.h"
#include "platform/wayland/input_method.h"
#include "platform/wayland/keymap.h"
#include "platform/wayland/passed_text.h"
#include "platform/wayland/virtual_keyboard.h"

#include <atomic>
#include <bitset>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

namespace platform::wayland {

class EngineThread : private InputMethodEvents {
 public:
  EngineThread() = default;
  ~EngineThread() { stop(); }
  EngineThread(const EngineThread&) = delete;
  EngineThread& operator=(const EngineThread&) = delete;

  // Connects to the display (nullptr: $WAYLAND_DISPLAY), binds the input method and the
  // virtual keyboard, learns whether another client is the input method already, and starts
  // the thread. False with `why` when the compositor offers no input-method or
  // virtual-keyboard protocol.
  bool start(const char* display, im::KeyHandoff& handoff, bool trace, char* why, int whySize);
  void stop();
  bool running() const { return thread_.joinable(); }
  // Another client holds the seat's input method (known once start() returned).
  bool unavailable() const { return unavailable_; }
  const std::string& seatName() const { return seatName_; }

  // Requests of the program thread.
  void commit(const std::string& utf8);
  // A key typed into the field (pressed or released), by its hardware code.
  void typeKey(uint32_t hardwareKey, bool pressed);
  // The program has answered the first `answered` taken presses handed to it (counted from
  // the start): the keys held behind them go on.
  void releaseHeld(uint32_t answered);

  // Keymaps sent through our virtual keyboard so far.
  int keymapsSent() const { return keymapsSent_; }

 private:
  struct Request {
    enum class Kind : uint8_t { Commit, Key, ReleaseHeld } kind;
    std::string text;
    uint32_t key = 0;
    bool pressed = false;
    uint32_t answered = 0;
  };
  // A key or modifier change to pass on, in order.
  struct Passed {
    bool isKey;
    uint32_t time, key;
    bool pressed;
    uint32_t depressed, latched, locked, group;
    uint32_t waitsFor;   // goes on once this many taken presses are answered
    char32_t effect;     // of a press on the field (passed_text.h)
  };

  void run();
  void request(Request r);
  // Runs the requests in order, up to a commit that may not go yet (`lookAgain` then says
  // when to look again, 0: at the next event).
  void handleRequests(double* lookAgain);
  // Whether the commit at the front of the requests may go now; when not, when to look
  // again (0: at the field's next change).
  bool commitMayGo(double now, double* lookAgain);
  void pass(const Passed& p);
  void flushHeld();
  void traceCommits();

  void grabKeymap(const std::string& text) override;
  void grabKey(uint32_t time, uint32_t key, bool pressed) override;
  void grabModifiers(uint32_t depressed, uint32_t latched, uint32_t locked, uint32_t group) override;
  void fieldChanged() override;
  void inputMethodUnavailable() override;

  im::KeyHandoff* handoff_ = nullptr;
  Connection connection_;
  InputMethod method_;
  VirtualKeyboard keyboard_;
  Keymap keymap_;
  std::string keymapText_;
  std::thread thread_;
  int wake_ = -1;   // eventfd: a request waits
  std::atomic<bool> stopping_{false};
  std::atomic<bool> unavailable_{false};
  std::atomic<int> keymapsSent_{0};
  std::string seatName_;
  // QM_WAYLAND_TRACE: the keyboard's grabs, the keymaps and the commits, on stderr.
  bool trace_ = false;
  int grabsTraced_ = 0;
  int commits_ = 0, commitsTraced_ = 0;

  std::mutex lock_;
  std::deque<Request> requests_;

  // This thread's own.
  bool controlDown_ = false, altDown_ = false, capsLock_ = false, numLock_ = false;
  std::bitset<1024> down_;     // keys of the grab held down now
  std::bitset<1024> takenDown_;   // of them, the ones taken (their release stays here too)
  uint32_t takenSeen_ = 0;     // taken presses handed to the program so far
  uint32_t answered_ = 0;      // of them, answered by the program
  std::deque<Passed> held_;
  void passOrHold(Passed p);
  PassedText passedText_;        // since the last commit
  double commitWaitsSince_ = -1; // monotonic seconds; -1 while no commit waits
  bool wasActive_ = false;
  // Once a field shows that it may hold a secret, it stays private for as long as its grab
  // lasts: the application tells its text only after it has handled a key, so the keys typed
  // fast after the first would otherwise pass as ordinary typing.
  bool fieldPrivate_ = false;
  int fieldGrab_ = 0;
  void notePrivacy();
  // The layout group the keys type now, and the changes of layout (group or keymap) pushed
  // to the program so far.
  uint32_t group_ = 0;
  uint32_t layoutChanges_ = 0;
  void pushLayoutChange(im::HandedEvent event);
};

}  // namespace platform::wayland
