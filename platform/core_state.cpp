// The program-wide storage of the platform core and its reset.
#include "platform/core_state.h"

#include "platform/platform_state.h"

namespace platform {
namespace core {

CoreState& state() {
  static CoreState s;
  return s;
}

Backend& linkedBackend() {
  static Backend& b = backend();
  return b;
}

}  // namespace core

FaultSwitches& faultSwitches() {
  static FaultSwitches f = {};
  return f;
}

void resetPlatformState() {
  core::state() = core::CoreState{};
  faultSwitches() = FaultSwitches{};
}

}  // namespace platform
