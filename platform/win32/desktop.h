// File: platform/win32/desktop.h
// The Windows desktop as the backend holds it: the low-level keyboard hook and the queue of
// the key events it saw, the keyboard state those events make, typing with SendInput, and
// the handles we give other applications' windows. Owned by the factory (win32_factory.cpp);
// opened by the program host before the program runs. Start reading at onLowLevelKey() and
// deliverQueued().
//
// The key routing: the low-level hook must answer at once, but the program's hook chain runs
// only while the program waits. So the hook swallows just the keys the program takes (the
// table it hands over, platform/taken_keys.h: the hotkey; while the popup is shown, the keys
// that choose), the release of each key whose press it swallowed, and every key after a
// swallowed one until the program has decided about it; every other key, lone modifiers
// included, goes on to the application at once and the chain is told it got there. A
// swallowed key the chain lets go is typed again, in order; after a choice, keys typed
// meanwhile wait until the completion has been typed.
#pragma once

#include "platform/taken_keys.h"
#include "platform/types.h"

#include <cstdint>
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
  bool ours;            // typed by us: only the keyboard state follows it
  bool hotkey;          // a key that selects the application: the application never gets it
  bool stickyControl;   // Sticky Keys had Control latched or locked for it: it counts as held
};

class Desktop {
 public:
  // Installs the low-level keyboard hook and reads the lock keys. false with `why` when the
  // hook cannot be had (the program then says it cannot open).
  bool open(char* why, int whySize);
  void close();   // unhooks, releases every key we hold down; safe twice
  bool hooked() const { return hook_ != nullptr; }

  // The low-level hook's decision for one key event: true swallows it.
  bool onLowLevelKey(unsigned vkCode, unsigned scanCode, unsigned flags, uintptr_t extraInfo);

  // Hands every queued key event to the hook chain. Returns whether anything was delivered.
  bool deliverQueued();
  bool queued() const { return !queue_.empty(); }

  // The keys held since a choice are typed now (the program waits with no popup open).
  void releaseHeld();

  // The keys the program takes from now on (the rows of `keys`).
  void setTakenKeys(const TakenKeys& keys) { taken_ = keys; }

  // The keyboard state as the program reads it: bit 0x80 down, bit 1 toggled.
  BYTE key(int virtualKey) const { return state_[virtualKey & 0xFF]; }
  const BYTE* keys() const { return state_; }
  void setKey(int virtualKey, BYTE value) { state_[virtualKey & 0xFF] = value; }
  // Whether the applications have the key down: the user's presses that went on to them and
  // the keys typed for the program, as typed (which the program's state may not be yet: a
  // key the user released may still wait in the queue).
  bool downForApplications(int virtualKey) const { return appDown_[virtualKey & 0xFF]; }

  // Presses or releases a key for the program (marked as ours). The keys are gathered and
  // given to SendInput together by flushTyped(), in order, so a completion reaches the
  // application as one run of input; the program's wait flushes them. Keys pressed so are
  // released by releaseOwnKeys.
  void typeKey(unsigned virtualKey, unsigned scanCode, bool extended, bool release,
               uintptr_t marker = kTypedByUs);
  void flushTyped();
  void releaseOwnKeys();

  // The layout of the thread that owns the foreground window.
  void* foregroundLayout() const;

  // Handles for other applications' windows: small numbers below kOwnWindowBit, never the
  // native value itself.
  HWND handleOf(void* nativeWindow);
  void* nativeOf(HWND window) const;


 private:
  void resetInput();   // nothing queued or held, the locks read afresh
  void apply(const QueuedKey& key);
  void replay(const QueuedKey& key);

  void* hook_ = nullptr;
  bool trace_ = false;   // QM_WIN32_TRACE set: every key the hook chain gets is printed
  std::vector<QueuedKey> queue_;
  std::vector<QueuedKey> held_;   // let go by the chain while a choice is being typed
  BYTE state_[256] = {};
  bool ownDown_[256] = {};
  bool appDown_[256] = {};
  // What the low-level hook knows at the moment a key comes.
  bool liveControl_ = false, liveAlt_ = false;
  TakenKeys taken_ = {};             // the program's table, as handed over last
  // Whether each key's last press was swallowed (ForGood: a key that selects the
  // application, never given back), so that its release is too.
  enum class PressKept : uint8_t { No, Yes, ForGood };
  PressKept pressKept_[256] = {};
  int undecided_ = 0;                // swallowed keys the chain has not had yet
  bool holding_ = false;             // a choice was taken: keys wait until it is typed
  uint8_t stuckControlFor_ = 0;      // the key that Sticky Keys holds Control for, 0 for none
  std::vector<void*> foreign_;       // handle n is foreign_[n - 1]
  std::vector<unsigned char> typed_;  // INPUT records not yet given to SendInput
};

Desktop& desktop();

}  // namespace platform::win32
