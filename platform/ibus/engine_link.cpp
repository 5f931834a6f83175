#include "platform/ibus/engine_link.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <chrono>

namespace platform::ibus {

EngineLink::EngineLink() : ring_(new EngineEvent[kCapacity]) {
  wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

EngineLink::~EngineLink() {
  if (wakeFd_ >= 0) close(wakeFd_);
  delete[] ring_;
}

uint32_t EngineLink::push(EngineEvent event) {
  uint32_t sequence;
  {
    std::lock_guard<std::mutex> guard(lock_);
    sequence = nextSequence_++;
    event.sequence = sequence;
    if (count_ == kCapacity) {
      head_ = (head_ + 1) % kCapacity;
      --count_;
      ++dropped_;
    }
    ring_[(head_ + count_) % kCapacity] = event;
    ++count_;
  }
  const uint64_t one = 1;
  ssize_t ignored = write(wakeFd_, &one, sizeof one);
  (void)ignored;
  return sequence;
}

PublishedKeys EngineLink::published() {
  std::lock_guard<std::mutex> guard(lock_);
  return published_;
}

PublishedKeys EngineLink::publishedAfter(uint32_t sequence, int timeoutMs) {
  std::unique_lock<std::mutex> guard(lock_);
  publishedChanged_.wait_for(guard, std::chrono::milliseconds(timeoutMs),
                             [&] { return published_.handledUpTo >= sequence; });
  return published_;
}

void EngineLink::drain() {
  uint64_t count = 0;
  ssize_t ignored = read(wakeFd_, &count, sizeof count);
  (void)ignored;
}

bool EngineLink::pop(EngineEvent& event) {
  std::lock_guard<std::mutex> guard(lock_);
  if (count_ == 0) return false;
  event = ring_[head_];
  head_ = (head_ + 1) % kCapacity;
  --count_;
  return true;
}

int EngineLink::dropped() {
  std::lock_guard<std::mutex> guard(lock_);
  return dropped_;
}

void EngineLink::publish(const PublishedKeys& keys) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    published_ = keys;
  }
  publishedChanged_.notify_all();
}

}  // namespace platform::ibus
