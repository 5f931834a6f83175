// File: platform/win32/desktop.h
// The Windows desktop as the backend holds it: the low-level keyboard hook's decisions and
// the queue of the key events it saw, the keyboard state those events make, typing with
// SendInput, and the handles we give other applications' windows. In the backend's record
// (win32_backend_state.h); opened by the program host before the program runs. Start reading
// at onLowLevelKey() and deliverQueued().
//
// Two threads. The hook runs on a thread of its own (hook_thread.h), which only stamps,
// queues and answers from what the program's thread has published, so Windows never finds
// it slow, whatever the program does meanwhile (a save, a harvest, a directory listing).
// Everything else runs on the program's thread. What both touch is under one lock, held
// for a few instructions at a time: the queue, the table of taken keys and the counts below.
//
// The key routing. The hook swallows the keys the program takes (the table it hands over,
// platform/taken_keys.h: the hotkey; while the popup is shown, the keys that choose), the
// release of each key whose press it swallowed, and every key that comes while the program
// has not yet decided about a key before it: while any queued key is undecided, while the
// program has typed keys of its own that have not come back through the hook, and after the
// program took a key (a choice; a key it holds back while the popup is shown) until it has
// typed what it holds. Every other key goes on to the application at once and the hook
// chain is told it got there. A swallowed key the chain lets go is typed again, in order; a
// key the chain takes reaches the application only as the program types it.
#pragma once

#include "platform/taken_keys.h"
#include "platform/types.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace platform::win32 {

// What SendInput puts in dwExtraInfo, so that the hook knows our own keys.
constexpr uintptr_t kTypedByUs = 0x514D5459;     // the program's keys (completions, Shift)
constexpr uintptr_t kReplayedByUs = 0x514D5250;  // a swallowed key given back: seen already

struct QueuedKey {
  uint8_t virtualKey;   // as the low-level hook reports it (left and right modifiers apart)
  uint16_t scanCode;
  bool extended;
  bool release;
  bool swallowed;       // the application has not had it
  bool hotkey;          // a key that selects the application: the application never gets it
  bool stickyControl;   // Sticky Keys had Control latched or locked for it: it counts as held
  bool layoutChanged;   // the first key typed under another keyboard layout than the key before
  // Not a key: the keyboard as it is at this point of the queue (after the foreground
  // changed or the input desktop came back), read by the hook thread; `state` holds it.
  bool snapshot;
  BYTE state[8];        // with `snapshot`: kSnapshotKeys' entries, in order
};

// The keys a snapshot reads afresh: the modifiers that may have been let go where we could
// not see it, and the locks that may have been toggled there.
constexpr uint8_t kSnapshotKeys[8] = {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0x14, 0x90};

class Desktop {
 public:
  // Starts the hook's thread, which installs the low-level keyboard hook, and reads the
  // lock keys. Returns true; `why` says when the hook cannot be had (the program then says
  // it cannot open).
  bool open(char* why, int whySize);
  // Releases every key we hold down, stops the hook and its thread and lets go of the event
  // it signals; safe twice. false when the thread did not end in time (HookThread::stop).
  bool close();
  bool hooked() const;

  // --- On the hook's thread ---
  // The low-level hook's decision for one key event: true swallows it.
  bool onLowLevelKey(unsigned vkCode, unsigned scanCode, unsigned flags, uintptr_t extraInfo);
  // The keyboard as it is now goes into the queue, so that a key state lost where the hook
  // could not see (the secure desktop, an elevated window) is put right in order.
  void queueSnapshot();
  // The watchdog found the hook gone and installed it again.
  void hookReinstalled();
  unsigned long lastHookEvent();   // GetTickCount when the hook last ran

  // --- On the program's thread ---
  // Hands the queued key events to the hook chain: the state-only events, and one key, so
  // that what the program does about a key (opening the popup, closing it) is done before
  // the next key is decided. Returns whether anything was delivered.
  bool deliverQueued();
  void* keysEvent() const { return keysEvent_; }   // signalled when the hook queues a key

  // The keys held since the program took one are typed now: the program waits with no
  // popup shown, so it has typed what it held (a completion, the keys the popup held).
  void releaseHeld();

  // The keys the program takes from now on (the rows of `keys`).
  void setTakenKeys(const TakenKeys& keys);

  // The keyboard state as the program reads it: bit 0x80 down, bit 1 toggled.
  BYTE key(int virtualKey) const { return state_[virtualKey & 0xFF]; }
  const BYTE* keys() const { return state_; }
  void setKey(int virtualKey, BYTE value) { state_[virtualKey & 0xFF] = value; }
  // Whether the applications have the key down: the user's presses that went on to them and
  // the keys typed for the program, as typed (which the program's state may not be yet: a
  // key the user released may still wait in the queue).
  bool downForApplications(int virtualKey);

  // Presses or releases a key for the program (marked as ours). The keys are gathered and
  // given to SendInput together by flushTyped(), in order, so a completion reaches the
  // application as one run of input; the program's wait flushes them. Keys pressed so are
  // released by releaseOwnKeys. A scan word with kWithAltGr (key_typing.h) is typed with
  // AltGr; the character key (kCharacterKey) types the byte in its scan word.
  void typeKey(unsigned virtualKey, unsigned scanWord, bool extended, bool release,
               uintptr_t marker = kTypedByUs);
  void flushTyped();
  void releaseOwnKeys();

  // The layout of the thread that owns the foreground window.
  void* foregroundLayout() const;

  // Handles for other applications' windows: small numbers below kOwnWindowBit, never the
  // native value itself.
  HWND handleOf(void* nativeWindow);
  void* nativeOf(HWND window) const;

  // For tests: the hook is lost as Windows removes it (`drop`), or answers its next key
  // 2 s late, so that Windows removes it.
  void testHook(bool drop);

  // Sentences for the user that came up while the program ran (the hook was lost and put
  // back; keys Windows would not let us type): each once. Taken by the presentation.
  std::vector<std::string> takeNotices();
  void addNotice(const std::string& notice);

 private:
  void resetInput();   // nothing queued or held, the locks read afresh
  void apply(const QueuedKey& key);
  void replay(const QueuedKey& key);
  void deliver(const QueuedKey& key);
  void releaseOwnPressesAfter(const QueuedKey& key);

  // --- Shared by both threads, under lock_ ---
  mutable std::mutex lock_;
  std::vector<QueuedKey> queue_;
  TakenKeys taken_ = {};   // the program's table, as handed over last
  void* keyLayout_ = nullptr;   // the foreground thread's keyboard layout at the last key
  // Whether each key's last press was swallowed (ForGood: a key that selects the
  // application, never given back), so that its release is too.
  enum class PressKept : uint8_t { No, Yes, ForGood };
  PressKept pressKept_[256] = {};
  bool appDown_[256] = {};
  bool liveControl_ = false, liveAlt_ = false;   // as the hook has seen them
  int undecided_ = 0;      // keys queued that the program has not decided about yet
  bool holding_ = false;   // the program took a key: keys wait until it has typed what it holds
  int unsent_ = 0;         // our keys gathered for SendInput and not given to it yet
  int inFlight_ = 0;       // our keys given to SendInput that the hook has not seen yet
  unsigned long inFlightSince_ = 0;   // when inFlight_ last changed
  unsigned long lastHookEvent_ = 0;
  std::vector<std::string> notices_;
  std::vector<std::string> noticesSaid_;

  // --- The program's thread only ---
  void* keysEvent_ = nullptr;
  bool trace_ = false;   // QM_WIN32_TRACE set: every key the hook chain gets is printed
  std::vector<QueuedKey> held_;   // let go by the chain while a choice is being typed
  BYTE state_[256] = {};
  bool ownDown_[256] = {};
  uint8_t stuckControlFor_ = 0;   // the key that Sticky Keys holds Control for, 0 for none
  std::vector<void*> foreign_;    // handle n is foreign_[n - 1]
};

Desktop& desktop();

}  // namespace platform::win32
