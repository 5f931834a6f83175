// File: tests/wayland/test_pointer.h
// The tests' own mouse on the compositor's seat (the wlr virtual-pointer protocol): the
// headless seat has none of its own. Clicks with the left button at a point of the layout.
// Belongs to the test's connection, on the test's thread.
#pragma once

#include "platform/wayland/connection.h"
#include "tests/wayland/protocols/wlr-virtual-pointer-unstable-v1.h"

namespace qmtest {

class TestPointer {
 public:
  TestPointer() = default;
  ~TestPointer() { destroy(); }
  TestPointer(const TestPointer&) = delete;
  TestPointer& operator=(const TestPointer&) = delete;

  // Makes the pointer. False when the compositor offers no virtual pointers.
  bool create(platform::wayland::Connection& connection);
  void destroy();

  // Moves to (x, y) of a layout `width` x `height` pixels large.
  bool moveTo(int x, int y, int width, int height);
  // Presses and lets go of the left button where it is.
  bool click();

 private:
  platform::wayland::Connection* connection_ = nullptr;
  zwlr_virtual_pointer_v1* pointer_ = nullptr;
  uint32_t time_ = 1;
};

}  // namespace qmtest
