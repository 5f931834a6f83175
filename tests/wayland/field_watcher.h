// File: tests/wayland/field_watcher.h
// The test as an input method that takes no keys: it never grabs the keyboard, so keys go
// straight to the application, and it hears what the focused text field says it holds. A
// reference run with quillmate off types each key once the field shows the one before: a
// compositor cuts off a client that falls too far behind the keys it is sent. Belongs to
// the test's connection, on the test's thread.
#pragma once

#include "platform/wayland/connection.h"
#include "platform/wayland/protocols/input-method-unstable-v2.h"

#include <string>

namespace qmtest {

class FieldWatcher {
 public:
  FieldWatcher() = default;
  ~FieldWatcher() { destroy(); }
  FieldWatcher(const FieldWatcher&) = delete;
  FieldWatcher& operator=(const FieldWatcher&) = delete;

  // False when the compositor offers no input methods.
  bool bind(platform::wayland::Connection& connection);
  void destroy();
  // The active field's text as of its last report (empty while none is active).
  const std::string& text() const { return text_; }

 private:
  static void onActivate(void*, zwp_input_method_v2*);
  static void onDeactivate(void*, zwp_input_method_v2*);
  static void onSurroundingText(void*, zwp_input_method_v2*, const char*, uint32_t, uint32_t);
  static void onTextChangeCause(void*, zwp_input_method_v2*, uint32_t);
  static void onContentType(void*, zwp_input_method_v2*, uint32_t, uint32_t);
  static void onDone(void*, zwp_input_method_v2*);
  static void onUnavailable(void*, zwp_input_method_v2*);

  zwp_input_method_manager_v2* manager_ = nullptr;
  zwp_input_method_v2* method_ = nullptr;
  bool pendingActive_ = false;
  std::string pendingText_, text_;
};

}  // namespace qmtest
