// File: platform/wayland/im_core/key_handoff.h
// Between an input method's own thread and the program thread, and nothing else: the input
// method's thread answers each key of the focused field at once from the table of taken keys
// the program last published, and hands the key on with that answer; the program thread
// reads the keys inside its wait. Neither side ever waits for the other's work: the one lock
// guards a copy or a queue for a moment. The input-method backend owns one.
//
// Kept apart from the Wayland parts: any input-method backend needs the same hand-off, and
// this folder is the one to unify with the IBus backend's.
#pragma once

#include "platform/taken_keys.h"

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>

namespace platform::im {

// One thing the input method's thread tells the program thread, in the order it happened.
struct HandedEvent {
  enum class Kind : uint8_t {
    Key,        // a key of the focused field
    Keymap,     // the keyboard's layout changed (text: the new keymap)
    Layout,     // the keys type another layout group of the keymap from now on
    Field,      // a field became active or inactive
    Lost,       // the connection to the desktop is gone
  };
  Kind kind = Kind::Key;
  // Key:
  uint8_t virtualKey = 0;
  uint8_t sidedKey = 0;      // Shift, Control, Alt: the left or right code; else 0
  uint32_t keyData = 0;      // the key message's lParam
  uint32_t hardwareKey = 0;  // the desktop's own code of the key, to pass it on later
  bool pressed = false;
  // Taken: kept from the application; the program decides (and passes it on if it lets go).
  bool taken = false;
  KeyUse use = KeyUse::ChooseEntry;
  bool capsLock = false;
  bool numLock = false;
  bool isPrivate = false;    // typed into a field that may hold a secret
  // Field: whether one is active now.
  bool active = false;
  std::string text;          // Keymap
  // Keymap, Layout: the number of this change of layout, counted from 1 by the input
  // method's thread.
  uint32_t layoutChange = 0;
};

class KeyHandoff {
 public:
  KeyHandoff();
  ~KeyHandoff();
  KeyHandoff(const KeyHandoff&) = delete;
  KeyHandoff& operator=(const KeyHandoff&) = delete;

  // The input method's thread. takenKeys: the table the program last published, without
  // the keys that choose when the program had not yet handled change of layout number
  // `layoutChanges` (the last one pushed) as it published it: the popup it chose from was
  // for the keys of the layout before, and closes.
  void push(HandedEvent event);
  TakenKeys takenKeys(uint32_t layoutChanges) const;

  // The program thread. pop() false when nothing waits. wakeFd() is readable while events
  // wait; drainWake() empties it before the queue is read.
  bool pop(HandedEvent* event);
  int wakeFd() const { return wake_; }
  void drainWake();
  void publishTakenKeys(const TakenKeys& keys);
  // The program has handled the change of layout numbered `change`: what it publishes from
  // now on is for the new layout.
  void layoutHandled(uint32_t change);

 private:
  mutable std::mutex lock_;
  std::deque<HandedEvent> events_;
  TakenKeys taken_ = {};
  uint32_t layoutHandled_ = 0;   // by the program, when it published taken_ ...
  uint32_t takenLayout_ = 0;     // ... and as of taken_
  int wake_ = -1;   // an eventfd
};

}  // namespace platform::im
