#include "tests/wayland/test_pointer.h"

namespace qmtest {

namespace {

constexpr uint32_t kLeftButton = 0x110;   // BTN_LEFT

}  // namespace

bool TestPointer::create(platform::wayland::Connection& connection) {
  destroy();
  connection_ = &connection;
  auto* manager = static_cast<zwlr_virtual_pointer_manager_v1*>(
      connection.bind(&zwlr_virtual_pointer_manager_v1_interface, 1));
  if (!manager) return false;
  pointer_ = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(manager, connection.seat());
  // The manager only makes pointers.
  zwlr_virtual_pointer_manager_v1_destroy(manager);
  return pointer_ != nullptr && connection.roundtrip();
}

void TestPointer::destroy() {
  if (pointer_) zwlr_virtual_pointer_v1_destroy(pointer_);
  pointer_ = nullptr;
}

bool TestPointer::moveTo(int x, int y, int width, int height) {
  if (!pointer_ || x < 0 || y < 0 || x >= width || y >= height) return false;
  zwlr_virtual_pointer_v1_motion_absolute(pointer_, time_++, static_cast<uint32_t>(x),
                                          static_cast<uint32_t>(y), static_cast<uint32_t>(width),
                                          static_cast<uint32_t>(height));
  zwlr_virtual_pointer_v1_frame(pointer_);
  return connection_->flush();
}

bool TestPointer::click() {
  if (!pointer_) return false;
  zwlr_virtual_pointer_v1_button(pointer_, time_++, kLeftButton, WL_POINTER_BUTTON_STATE_PRESSED);
  zwlr_virtual_pointer_v1_frame(pointer_);
  zwlr_virtual_pointer_v1_button(pointer_, time_++, kLeftButton, WL_POINTER_BUTTON_STATE_RELEASED);
  zwlr_virtual_pointer_v1_frame(pointer_);
  return connection_->flush();
}

}  // namespace qmtest
