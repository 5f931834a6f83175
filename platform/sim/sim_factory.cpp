// The simulated desktop's factory: the one definition of platform::backend() in a build
// that links qm_platform_sim.
#include "platform/sim/sim_backend.h"

namespace platform {

Backend& backend() {
  static sim::SimEvents events;
  static sim::SimKeyboard keyboard;
  static sim::SimApps apps;
  static sim::SimPresentation presentation;
  static Backend b{events, keyboard, apps, presentation};
  return b;
}

}  // namespace platform
