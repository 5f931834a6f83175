// File: platform/win32/hook_thread.h
// The thread that holds the low-level keyboard hook. Windows removes, without a word, a
// low-level hook that answers later than LowLevelHooksTimeout (at most 1 s), so the hook
// lives on a thread that does nothing else: it answers each key from the desktop's
// published state (Desktop::onLowLevelKey) and never waits for the program's thread. The
// same thread watches the foreground window (an application running as administrator, a
// fresh look at the keyboard after each change), the input desktop coming back from the
// secure desktop or the lock screen, and the hook itself: when the system saw keyboard
// input that the hook did not, the hook is installed again. One object, in the backend's
// record (win32_backend_state.h); the hook's procedures reach it through win32Backend().
#pragma once

#include <atomic>

struct HHOOK__;

namespace platform::win32 {

class HookThread {
 public:
  // Starts the thread and waits until its hook is installed. false with `why` when the
  // thread or the hook cannot be had.
  bool start(char* why, int whySize);
  // Unhooks and ends the thread; safe twice. false when the thread did not end in time: it
  // may still read the backend's record.
  bool stop();
  bool running() const { return thread_ != nullptr; }
  bool hooked() const { return hooked_; }

  // For tests, from any thread: the hook is taken out without a word, as Windows does
  // (`drop`), or its next key is answered 2 s late, so that Windows takes it out.
  void test(bool drop);

  // Whether the foreground window belongs to a process above ours in integrity (running as
  // administrator where we do not): it gets no keys of ours, and its keys never reach us.
  bool foregroundIsElevated() const { return elevatedForeground; }

  // --- The hook's thread's own, for its procedures (hook_thread.cpp); the flags that the
  // program's thread reads or sets are atomic ---
  HHOOK__* hook = nullptr;
  std::atomic<bool> elevatedForeground{false};
  std::atomic<bool> answerLate{false};   // a test's: the next key is answered 2 s late
  unsigned keysSinceLook = 0;      // key events the hook saw since the watchdog last looked
  unsigned rawKeysSinceLook = 0;   // key events of the keyboard's raw input, the same
  bool rawInput = false;           // the raw input of keyboards comes (else the key state tells)
  unsigned long integrityOfOurs = 0;

 private:
  void* thread_ = nullptr;
  unsigned long threadId_ = 0;
  bool hooked_ = false;
};

}  // namespace platform::win32
