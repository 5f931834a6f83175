// File: platform/wayland/input_method.h
// The program as the seat's input method (input-method protocol, version 2): told when a
// text field of the focused application becomes active and what it holds (content purpose,
// surrounding text), it grabs the keyboard while a field is active, so that every key of the
// field comes here first, and commits text into the field. Owned by the input-method thread,
// which dispatches its connection; start reading at bind().
#pragma once

#include "platform/wayland/connection.h"
#include "platform/wayland/protocols/input-method-unstable-v2.h"

#include <cstdint>
#include <string>

namespace platform::wayland {

// What the input method hears, in the order the compositor sends it.
class InputMethodEvents {
 public:
  virtual ~InputMethodEvents() = default;
  // The grab's keymap: the keymap of the keyboard that types now. Comes again whenever the
  // compositor switches keyboards, with the same text as often as not.
  virtual void grabKeymap(const std::string& text) = 0;
  // A key of the grabbed keyboard (evdev code; `time` in milliseconds).
  virtual void grabKey(uint32_t time, uint32_t key, bool pressed) = 0;
  virtual void grabModifiers(uint32_t depressed, uint32_t latched, uint32_t locked,
                             uint32_t group) = 0;
  // A field became active or inactive, or its purpose or text changed (after a "done").
  virtual void fieldChanged() = 0;
  // Another client is the seat's input method already: this one never becomes active.
  virtual void inputMethodUnavailable() = 0;
};

class InputMethod {
 public:
  // How long the grab outlives the field. GTK ends and begins the field's input method
  // around every commit and at a field's first key; letting go at once would send the
  // keys typed in that moment straight to the application, ahead of keys we still pass on.
  static constexpr double kGraceSeconds = 0.3;

  InputMethod() = default;
  ~InputMethod() { destroy(); }
  InputMethod(const InputMethod&) = delete;
  InputMethod& operator=(const InputMethod&) = delete;

  // Becomes the input method of the connection's seat. False when the compositor offers no
  // input-method manager; an input method already bound by another client is told later,
  // through inputMethodUnavailable().
  bool bind(Connection& connection, InputMethodEvents* events);
  void destroy();

  bool unavailable() const { return unavailable_; }
  // A field is active (as of the last "done").
  bool active() const { return active_; }
  bool grabbed() const { return grab_ != nullptr; }
  uint32_t purpose() const { return purpose_; }
  const std::string& surroundingText() const { return surrounding_; }
  // The field has told its text since it became active (not every application does), and
  // that text up to the cursor.
  bool tellsText() const { return tellsText_; }
  std::string textBeforeCursor() const;
  // The field has gone, and the grab waits out its grace for it to come back.
  bool inGrace() const { return grab_ && inactiveSince_ >= 0; }
  // Keys of the grab held down now.
  int keysDown() const { return keysDown_; }
  // Grabs of the keyboard so far: a field activated within the grace of the one before
  // continues its grab (GTK's own end and begin around a commit), a new grab is a new field.
  int grabs() const { return grabs_; }

  // Commits `text` into the active field. Ignored (false) when no field is active.
  bool commitString(const std::string& text);

  // The grab lets go once the field has been inactive for kGraceSeconds and no key of it
  // is held. `now` in seconds of the monotonic clock; returns when to call again (0: no
  // need).
  double tick(double now);

 private:
  static void onActivate(void*, zwp_input_method_v2*);
  static void onDeactivate(void*, zwp_input_method_v2*);
  static void onSurroundingText(void*, zwp_input_method_v2*, const char*, uint32_t, uint32_t);
  static void onTextChangeCause(void*, zwp_input_method_v2*, uint32_t);
  static void onContentType(void*, zwp_input_method_v2*, uint32_t, uint32_t);
  static void onDone(void*, zwp_input_method_v2*);
  static void onUnavailable(void*, zwp_input_method_v2*);
  static void onKeymap(void*, zwp_input_method_keyboard_grab_v2*, uint32_t, int32_t, uint32_t);
  static void onKey(void*, zwp_input_method_keyboard_grab_v2*, uint32_t, uint32_t, uint32_t, uint32_t);
  static void onModifiers(void*, zwp_input_method_keyboard_grab_v2*, uint32_t, uint32_t, uint32_t,
                          uint32_t, uint32_t);
  static void onRepeatInfo(void*, zwp_input_method_keyboard_grab_v2*, int32_t, int32_t);
  void grab();
  void releaseGrab();

  Connection* connection_ = nullptr;
  InputMethodEvents* events_ = nullptr;
  zwp_input_method_manager_v2* manager_ = nullptr;
  zwp_input_method_v2* method_ = nullptr;
  zwp_input_method_keyboard_grab_v2* grab_ = nullptr;
  bool unavailable_ = false;

  // Applied at "done", as the protocol wants.
  bool pendingActive_ = false;
  uint32_t pendingPurpose_ = 0;
  std::string pendingSurrounding_;
  uint32_t pendingCursor_ = 0;
  bool pendingTellsText_ = false;

  bool active_ = false;
  uint32_t purpose_ = 0;
  std::string surrounding_;
  uint32_t cursor_ = 0;   // a byte offset into surrounding_
  bool tellsText_ = false;
  uint32_t serial_ = 0;       // "done" events so far: a commit names the state it answers
  double inactiveSince_ = -1;  // monotonic seconds; -1 while a field is active or no grab
  int keysDown_ = 0;
  int grabs_ = 0;
};

// Seconds of the monotonic clock.
double monotonicSeconds();

}  // namespace platform::wayland
