// File: platform/win32/hook_thread.h
// The thread that holds the low-level keyboard hook. Windows removes, without a word, a
// low-level hook that answers later than LowLevelHooksTimeout (at most 1 s), so the hook
// lives on a thread that does nothing else: it answers each key from the desktop's
// published state (Desktop::onLowLevelKey) and never waits for the program's thread. The
// same thread watches the foreground window (an application running as administrator, a
// fresh look at the keyboard after each change), the input desktop coming back from the
// secure desktop or the lock screen, and the hook itself: when the system saw keyboard
// input that the hook did not, the hook is installed again. One object, the desktop's.
#pragma once

namespace platform::win32 {

class HookThread {
 public:
  // Starts the thread and waits until its hook is installed. false with `why` when the
  // thread or the hook cannot be had.
  bool start(char* why, int whySize);
  void stop();   // unhooks and ends the thread; safe twice
  bool running() const { return thread_ != nullptr; }
  bool hooked() const { return hooked_; }

  // For tests, from any thread: the hook is taken out without a word, as Windows does
  // (`drop`), or its next key is answered 2 s late, so that Windows takes it out.
  void test(bool drop);

  // Whether the foreground window belongs to a process above ours in integrity (running as
  // administrator where we do not): it gets no keys of ours, and its keys never reach us.
  static bool foregroundIsElevated();

 private:
  void* thread_ = nullptr;
  unsigned long threadId_ = 0;
  bool hooked_ = false;
};

}  // namespace platform::win32
