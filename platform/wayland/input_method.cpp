#include "platform/wayland/input_method.h"

#include "platform/wayland/keymap.h"
#include "platform/wayland/protocols/text-input-unstable-v3.h"

#include <time.h>
#include <unistd.h>

namespace platform::wayland {

double monotonicSeconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

namespace {

InputMethod& self(void* data) { return *static_cast<InputMethod*>(data); }

}  // namespace

bool InputMethod::bind(Connection& connection, InputMethodEvents* events) {
  destroy();
  connection_ = &connection;
  events_ = events;
  manager_ = static_cast<zwp_input_method_manager_v2*>(
      connection.bind(&zwp_input_method_manager_v2_interface, 1));
  if (!manager_) return false;
  method_ = zwp_input_method_manager_v2_get_input_method(manager_, connection.seat());
  static const zwp_input_method_v2_listener listener = {
      onActivate, onDeactivate, onSurroundingText, onTextChangeCause, onContentType, onDone,
      onUnavailable};
  zwp_input_method_v2_add_listener(method_, &listener, this);
  return true;
}

void InputMethod::destroy() {
  releaseGrab();
  if (method_) zwp_input_method_v2_destroy(method_);
  if (manager_) zwp_input_method_manager_v2_destroy(manager_);
  method_ = nullptr;
  manager_ = nullptr;
  unavailable_ = false;
  pendingActive_ = active_ = false;
  pendingPurpose_ = purpose_ = 0;
  pendingSurrounding_.clear();
  surrounding_.clear();
  pendingCursor_ = cursor_ = 0;
  pendingTellsText_ = tellsText_ = false;
  serial_ = 0;
  inactiveSince_ = -1;
}

void InputMethod::onActivate(void* data, zwp_input_method_v2*) {
  InputMethod& m = self(data);
  // A new activation starts from a field of which nothing is known yet.
  m.pendingActive_ = true;
  m.pendingPurpose_ = 0;
  m.pendingSurrounding_.clear();
  m.pendingCursor_ = 0;
  m.pendingTellsText_ = false;
}

void InputMethod::onDeactivate(void* data, zwp_input_method_v2*) { self(data).pendingActive_ = false; }

void InputMethod::onSurroundingText(void* data, zwp_input_method_v2*, const char* text,
                                    uint32_t cursor, uint32_t) {
  InputMethod& m = self(data);
  m.pendingSurrounding_ = text ? text : "";
  m.pendingCursor_ = cursor;
  m.pendingTellsText_ = true;
}

void InputMethod::onTextChangeCause(void*, zwp_input_method_v2*, uint32_t) {}

void InputMethod::onContentType(void* data, zwp_input_method_v2*, uint32_t, uint32_t purpose) {
  self(data).pendingPurpose_ = purpose;
}

void InputMethod::onDone(void* data, zwp_input_method_v2*) {
  InputMethod& m = self(data);
  ++m.serial_;
  m.active_ = m.pendingActive_;
  m.purpose_ = m.active_ ? m.pendingPurpose_ : 0;
  m.surrounding_ = m.active_ ? m.pendingSurrounding_ : std::string();
  m.cursor_ = m.active_ ? m.pendingCursor_ : 0;
  m.tellsText_ = m.active_ && m.pendingTellsText_;
  if (m.active_) {
    m.inactiveSince_ = -1;
    if (!m.grab_) m.grab();
  } else if (m.grab_ && m.inactiveSince_ < 0) {
    m.inactiveSince_ = monotonicSeconds();
  }
  if (m.events_) m.events_->fieldChanged();
}

void InputMethod::onUnavailable(void* data, zwp_input_method_v2*) {
  InputMethod& m = self(data);
  m.unavailable_ = true;
  if (m.events_) m.events_->inputMethodUnavailable();
}

void InputMethod::grab() {
  grab_ = zwp_input_method_v2_grab_keyboard(method_);
  static const zwp_input_method_keyboard_grab_v2_listener listener = {onKeymap, onKey, onModifiers,
                                                                      onRepeatInfo};
  zwp_input_method_keyboard_grab_v2_add_listener(grab_, &listener, this);
  // Sent at once: the keys typed from now on should find it.
  connection_->flush();
  keysDown_ = 0;
  ++grabs_;
}

void InputMethod::releaseGrab() {
  if (grab_) zwp_input_method_keyboard_grab_v2_release(grab_);
  grab_ = nullptr;
  keysDown_ = 0;
  inactiveSince_ = -1;
}

void InputMethod::onKeymap(void* data, zwp_input_method_keyboard_grab_v2*, uint32_t format,
                           int32_t fd, uint32_t size) {
  if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1) {
    ::close(fd);
    return;
  }
  const std::string text = readKeymap(fd, size);
  InputMethod& m = self(data);
  if (!text.empty() && m.events_) m.events_->grabKeymap(text);
}

void InputMethod::onKey(void* data, zwp_input_method_keyboard_grab_v2*, uint32_t, uint32_t time,
                        uint32_t key, uint32_t state) {
  InputMethod& m = self(data);
  const bool pressed = state == WL_KEYBOARD_KEY_STATE_PRESSED;
  m.keysDown_ += pressed ? 1 : m.keysDown_ > 0 ? -1 : 0;
  if (m.events_) m.events_->grabKey(time, key, pressed);
}

void InputMethod::onModifiers(void* data, zwp_input_method_keyboard_grab_v2*, uint32_t,
                              uint32_t depressed, uint32_t latched, uint32_t locked, uint32_t group) {
  InputMethod& m = self(data);
  if (m.events_) m.events_->grabModifiers(depressed, latched, locked, group);
}

void InputMethod::onRepeatInfo(void*, zwp_input_method_keyboard_grab_v2*, int32_t, int32_t) {}

std::string InputMethod::textBeforeCursor() const {
  // The compositor passes on what the application said: a cursor past the text is taken as
  // its end.
  return surrounding_.substr(0, cursor_ < surrounding_.size() ? cursor_ : surrounding_.size());
}

bool InputMethod::commitString(const std::string& text) {
  if (!method_ || !active_ || text.empty()) return false;
  zwp_input_method_v2_commit_string(method_, text.c_str());
  zwp_input_method_v2_commit(method_, serial_);
  return true;
}

double InputMethod::tick(double now) {
  if (!grab_ || inactiveSince_ < 0) return 0;
  const double ends = inactiveSince_ + kGraceSeconds;
  if (now < ends) return ends;
  if (keysDown_ > 0) return now + 0.05;   // looked at again shortly: a held key ends soon
  releaseGrab();
  return 0;
}

}  // namespace platform::wayland
