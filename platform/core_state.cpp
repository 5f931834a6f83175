// The program-wide storage of the platform core and its reset.
#include "platform/core_state.h"

#include "platform/platform_state.h"

namespace platform {
namespace core {

CoreState& state() {
  static CoreState s;
  return s;
}

Backend& be() {
  static Backend& b = backend();
  return b;
}

}  // namespace core

FaultSwitches& faultSwitches() {
  static FaultSwitches f = {};
  return f;
}

void resetPlatformState() {
  core::CoreState& s = core::state();
  core::resetWindows();
  core::resetMenus();
  for (auto& c : s.classes) c = core::ClassRecord{};
  s.queueHead = 0;
  s.queueCount = 0;
  s.quitPending = false;
  s.quitCode = 0;
  s.hookCount = 0;
  s.hookSerial = 0;
  s.dialogStack.clear();
  s.popup = core::PopupState{};
  s.boxes.clear();
  s.boxSerial = 0;
  s.capture = 0;
  s.resources = nullptr;
  s.instance = 0;
  s.exitHandlerCount = 0;
  faultSwitches() = FaultSwitches{};
}

}  // namespace platform
