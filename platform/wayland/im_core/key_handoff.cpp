#include "platform/wayland/im_core/key_handoff.h"

#include <sys/eventfd.h>
#include <unistd.h>

namespace platform::im {

KeyHandoff::KeyHandoff() : wake_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

KeyHandoff::~KeyHandoff() {
  if (wake_ >= 0) ::close(wake_);
}

void KeyHandoff::push(HandedEvent event) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    events_.push_back(std::move(event));
  }
  const uint64_t one = 1;
  ssize_t ignored = write(wake_, &one, sizeof one);
  (void)ignored;
}

TakenKeys KeyHandoff::takenKeys(uint32_t layoutChanges) const {
  std::lock_guard<std::mutex> hold(lock_);
  if (takenLayout_ == layoutChanges) return taken_;
  TakenKeys kept = {};
  for (int i = 0; i < taken_.count; ++i)
    if (taken_.rows[i].use != KeyUse::ChooseEntry) kept.rows[kept.count++] = taken_.rows[i];
  return kept;
}

bool KeyHandoff::pop(HandedEvent* event) {
  std::lock_guard<std::mutex> hold(lock_);
  if (events_.empty()) return false;
  *event = std::move(events_.front());
  events_.pop_front();
  return true;
}

void KeyHandoff::drainWake() {
  uint64_t count = 0;
  ssize_t ignored = read(wake_, &count, sizeof count);
  (void)ignored;
}

void KeyHandoff::publishTakenKeys(const TakenKeys& keys) {
  std::lock_guard<std::mutex> hold(lock_);
  taken_ = keys;
  takenLayout_ = layoutHandled_;
}

void KeyHandoff::layoutHandled(uint32_t change) {
  std::lock_guard<std::mutex> hold(lock_);
  layoutHandled_ = change;
}

}  // namespace platform::im
