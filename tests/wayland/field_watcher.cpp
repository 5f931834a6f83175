#include "tests/wayland/field_watcher.h"

namespace qmtest {

namespace {

FieldWatcher& self(void* data) { return *static_cast<FieldWatcher*>(data); }

}  // namespace

bool FieldWatcher::bind(platform::wayland::Connection& connection) {
  destroy();
  manager_ = static_cast<zwp_input_method_manager_v2*>(
      connection.bind(&zwp_input_method_manager_v2_interface, 1));
  if (!manager_) return false;
  method_ = zwp_input_method_manager_v2_get_input_method(manager_, connection.seat());
  static const zwp_input_method_v2_listener listener = {
      onActivate, onDeactivate, onSurroundingText, onTextChangeCause, onContentType, onDone,
      onUnavailable};
  zwp_input_method_v2_add_listener(method_, &listener, this);
  return connection.roundtrip();
}

void FieldWatcher::destroy() {
  if (method_) zwp_input_method_v2_destroy(method_);
  if (manager_) zwp_input_method_manager_v2_destroy(manager_);
  method_ = nullptr;
  manager_ = nullptr;
  text_.clear();
}

void FieldWatcher::onActivate(void* data, zwp_input_method_v2*) {
  self(data).pendingActive_ = true;
  self(data).pendingText_.clear();
}

void FieldWatcher::onDeactivate(void* data, zwp_input_method_v2*) { self(data).pendingActive_ = false; }

void FieldWatcher::onSurroundingText(void* data, zwp_input_method_v2*, const char* text, uint32_t,
                                     uint32_t) {
  self(data).pendingText_ = text ? text : "";
}

void FieldWatcher::onTextChangeCause(void*, zwp_input_method_v2*, uint32_t) {}
void FieldWatcher::onContentType(void*, zwp_input_method_v2*, uint32_t, uint32_t) {}

void FieldWatcher::onDone(void* data, zwp_input_method_v2*) {
  FieldWatcher& w = self(data);
  w.text_ = w.pendingActive_ ? w.pendingText_ : std::string();
}

void FieldWatcher::onUnavailable(void*, zwp_input_method_v2*) {}

}  // namespace qmtest
