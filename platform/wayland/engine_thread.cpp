#include "platform/wayland/engine_thread.h"

#include "platform/wayland/field_privacy.h"
#include "platform/x11/virtual_keys.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdio>

namespace platform::wayland {

namespace {

// Held keys going on at once are sent in bunches of this many, each well inside libwayland's
// buffer.
constexpr int kPassedPerFlush = 64;
// How long a commit waits for the field to show the keys passed before it: an application
// that changes what it is sent (a compose sequence, say) makes it wait this long.
constexpr double kFieldCatchUpSeconds = 0.25;

}  // namespace

bool EngineThread::start(const char* display, im::KeyHandoff& handoff, bool trace, char* why,
                         int whySize) {
  stop();
  handoff_ = &handoff;
  trace_ = trace;
  if (!connection_.open(display, why, whySize)) return false;
  seatName_ = connection_.seatName();
  auto* keyboards = static_cast<zwp_virtual_keyboard_manager_v1*>(
      connection_.bind(&zwp_virtual_keyboard_manager_v1_interface, 1));
  if (!method_.bind(connection_, this) || !keyboards) {
    std::snprintf(why, static_cast<size_t>(whySize),
                  "this Wayland compositor offers no %s protocol (sway and the other wlroots "
                  "compositors do; on GNOME and KDE Quillmate is an IBus input source)",
                  keyboards ? "input-method" : "virtual-keyboard");
    if (keyboards) zwp_virtual_keyboard_manager_v1_destroy(keyboards);
    connection_.close();
    return false;
  }
  keyboard_.create(keyboards, connection_.seat());
  // The manager is needed only to make the keyboard.
  zwp_virtual_keyboard_manager_v1_destroy(keyboards);
  // The compositor says at once when another client holds the input method.
  connection_.roundtrip();
  keymap_.loadNames("us");
  wake_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  stopping_ = false;
  thread_ = std::thread([this] { run(); });
  return true;
}

void EngineThread::stop() {
  if (thread_.joinable()) {
    stopping_ = true;
    const uint64_t one = 1;
    ssize_t ignored = write(wake_, &one, sizeof one);
    (void)ignored;
    thread_.join();
  }
  if (wake_ >= 0) ::close(wake_);
  wake_ = -1;
  keyboard_.destroy();
  method_.destroy();
  connection_.close();
  requests_.clear();
  held_.clear();
  down_.reset();
  takenDown_.reset();
  takenSeen_ = answered_ = 0;
}

void EngineThread::request(Request r) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    requests_.push_back(std::move(r));
  }
  const uint64_t one = 1;
  ssize_t ignored = write(wake_, &one, sizeof one);
  (void)ignored;
}

void EngineThread::commit(const std::string& utf8) { request({Request::Kind::Commit, utf8}); }

void EngineThread::typeKey(uint32_t hardwareKey, bool pressed) {
  request({Request::Kind::Key, "", hardwareKey, pressed});
}

void EngineThread::releaseHeld(uint32_t answered) {
  Request r{Request::Kind::ReleaseHeld, ""};
  r.answered = answered;
  request(std::move(r));
}

void EngineThread::run() {
  while (!stopping_) {
    if (!connection_.dispatchPending()) {
      im::HandedEvent lost;
      lost.kind = im::HandedEvent::Kind::Lost;
      handoff_->push(lost);
      return;
    }
    double next = 0;
    handleRequests(&next);
    connection_.flush();
    traceCommits();
    const bool grabbed = method_.grabbed();
    const double graceEnds = method_.tick(monotonicSeconds());
    if (trace_ && grabbed && !method_.grabbed()) std::fprintf(stderr, "quillmate-trace: keyboard released\n");
    // A commit waiting for the field to come back goes (nowhere) once it has not.
    if (grabbed && !method_.grabbed()) handleRequests(&next);
    if (graceEnds > 0 && (next == 0 || graceEnds < next)) next = graceEnds;
    int timeout = -1;
    if (next > 0) {
      const double left = next - monotonicSeconds();
      timeout = left <= 0 ? 0 : static_cast<int>(left * 1000) + 1;
    }
    pollfd fds[2] = {{connection_.fd(), POLLIN, 0}, {wake_, POLLIN, 0}};
    poll(fds, 2, timeout);
    if (fds[1].revents & POLLIN) {
      uint64_t count = 0;
      ssize_t ignored = read(wake_, &count, sizeof count);
      (void)ignored;
    }
  }
}

bool EngineThread::commitMayGo(double now, double* lookAgain) {
  *lookAgain = 0;
  if (!method_.active()) return !method_.inGrace();   // back soon, or gone for good
  if (!method_.tellsText() || passedText_.shownIn(method_.textBeforeCursor())) return true;
  if (commitWaitsSince_ < 0) commitWaitsSince_ = now;
  *lookAgain = commitWaitsSince_ + kFieldCatchUpSeconds;
  return now >= *lookAgain;
}

void EngineThread::handleRequests(double* lookAgain) {
  for (;;) {
    Request r;
    {
      std::lock_guard<std::mutex> hold(lock_);
      if (requests_.empty()) break;
      if (requests_.front().kind == Request::Kind::Commit &&
          !commitMayGo(monotonicSeconds(), lookAgain)) {
        if (commitWaitsSince_ < 0) commitWaitsSince_ = monotonicSeconds();
        return;
      }
      r = std::move(requests_.front());
      requests_.pop_front();
    }
    switch (r.kind) {
      case Request::Kind::Commit:
        if (method_.commitString(r.text)) ++commits_;
        commitWaitsSince_ = -1;
        passedText_.clear();
        // The keys that waited behind it.
        flushHeld();
        break;
      case Request::Kind::Key:
        keyboard_.key(0, r.key, r.pressed);
        if (r.pressed) passedText_.keyPassed(kUnknownEffect);
        break;
      case Request::Kind::ReleaseHeld:
        if (r.answered > answered_) answered_ = r.answered;
        flushHeld();
        break;
    }
    // libwayland's buffer holds a few hundred requests; one that finds it full ends the
    // connection.
    connection_.flush();
  }
}

void EngineThread::pass(const Passed& p) {
  if (p.isKey) {
    keyboard_.key(p.time, p.key, p.pressed);
    if (p.pressed) passedText_.keyPassed(p.effect);
  } else {
    keyboard_.modifiers(p.depressed, p.latched, p.locked, p.group);
  }
}

void EngineThread::flushHeld() {
  if (commitWaitsSince_ >= 0) return;
  for (int passed = 1; !held_.empty() && held_.front().waitsFor <= answered_; ++passed) {
    pass(held_.front());
    held_.pop_front();
    if (passed % kPassedPerFlush == 0) connection_.flush();
  }
}

void EngineThread::passOrHold(Passed p) {
  p.waitsFor = takenSeen_;
  if (answered_ < takenSeen_ || commitWaitsSince_ >= 0 || !held_.empty()) held_.push_back(p);
  else pass(p);
}

// Told once the commit is on its way to the compositor: keys typed after the line reach the
// application behind the text.
void EngineThread::traceCommits() {
  if (!trace_ || commits_ == commitsTraced_) return;
  commitsTraced_ = commits_;
  std::fprintf(stderr, "quillmate-trace: text committed %d\n", commits_);
}

void EngineThread::grabKeymap(const std::string& text) {
  if (trace_) std::fprintf(stderr, "quillmate-trace: keymap received\n");
  if (keyboard_.setKeymap(text)) {
    ++keymapsSent_;
    if (trace_) std::fprintf(stderr, "quillmate-trace: keymap sent %d\n", keymapsSent_.load());
  }
  if (text == keymapText_) return;
  keymapText_ = text;
  keymap_.load(text);
  group_ = keymap_.activeGroup();
  im::HandedEvent event;
  event.kind = im::HandedEvent::Kind::Keymap;
  event.text = text;
  pushLayoutChange(std::move(event));
}

// Before the first key typed under the new layout: the program breaks the word typed under
// the old one and closes its popup, and no key chooses from that popup meanwhile.
void EngineThread::pushLayoutChange(im::HandedEvent event) {
  event.layoutChange = ++layoutChanges_;
  if (trace_) std::fprintf(stderr, "quillmate-trace: layout change %u\n", layoutChanges_);
  handoff_->push(std::move(event));
}

void EngineThread::grabModifiers(uint32_t depressed, uint32_t latched, uint32_t locked,
                                 uint32_t group) {
  keymap_.setModifiers(depressed, latched, locked, group);
  // The group arrives with the modifiers, whatever switched it (a key, the compositor's
  // command, another keyboard's state).
  if (keymap_.activeGroup() != group_) {
    group_ = keymap_.activeGroup();
    im::HandedEvent event;
    event.kind = im::HandedEvent::Kind::Layout;
    pushLayoutChange(std::move(event));
  }
  const uint32_t effective = depressed | latched | locked;
  controlDown_ = (effective & keymap_.controlMask()) != 0;
  altDown_ = (effective & keymap_.altMask()) != 0;
  capsLock_ = (locked & keymap_.capsMask()) != 0;
  numLock_ = (locked & keymap_.numMask()) != 0;
  passOrHold(Passed{false, 0, 0, false, depressed, latched, locked, group, 0, kTypesNothing});
}

void EngineThread::grabKey(uint32_t time, uint32_t key, bool pressed) {
  if (key >= down_.size()) return;
  const bool wasDown = down_[key];
  down_[key] = pressed;
  const uint32_t xKeycode = key + kEvdevOffset;
  const uint32_t keysym = keymap_.baseKeysym(key);
  uint8_t vk = x11::virtualKeyOfKeysym(keysym);
  if (vk == 0) vk = x11::virtualKeyOfPosition(xKeycode);
  if (vk == 0) vk = x11::vk::Unnamed;

  im::HandedEvent event;
  event.virtualKey = vk;
  event.sidedKey = x11::sidedVirtualKey(keysym);
  event.keyData = x11::keyLParam(x11::scanWordOfKeycode(xKeycode), !pressed, pressed && wasDown,
                                 altDown_);
  event.hardwareKey = key;
  event.pressed = pressed;
  event.capsLock = capsLock_;
  event.numLock = numLock_;
  notePrivacy();
  event.isPrivate = fieldPrivate_;

  // A press is the program's when the table has it; its release follows the press.
  bool taken = false;
  if (pressed) {
    const TakenKeys keys = handoff_->takenKeys(layoutChanges_);
    if (const TakenKey* row = findTakenKey(keys, vk, takenModifiers(controlDown_, altDown_))) {
      taken = true;
      event.use = row->use;
    }
    takenDown_[key] = taken;
  } else {
    taken = takenDown_[key];
    takenDown_[key] = false;
  }
  event.taken = taken;
  if (taken) {
    if (pressed) ++takenSeen_;
  } else {
    const char32_t effect = pressed ? keyEffect(keymap_.keysym(key), controlDown_ || altDown_)
                                    : kTypesNothing;
    passOrHold(Passed{true, time, key, pressed, 0, 0, 0, 0, 0, effect});
  }
  handoff_->push(std::move(event));
  connection_.flush();
}

void EngineThread::notePrivacy() {
  if (method_.grabs() != fieldGrab_) {
    fieldGrab_ = method_.grabs();
    fieldPrivate_ = false;
  }
  if (fieldIsPrivate(method_.purpose(), method_.surroundingText().c_str())) fieldPrivate_ = true;
}

void EngineThread::fieldChanged() {
  if (trace_ && method_.grabs() != grabsTraced_) {
    grabsTraced_ = method_.grabs();
    std::fprintf(stderr, "quillmate-trace: keyboard grabbed %d\n", grabsTraced_);
  }
  notePrivacy();
  const bool active = method_.active();
  if (active == wasActive_) return;
  wasActive_ = active;
  if (trace_) std::fprintf(stderr, "quillmate-trace: field %s\n", active ? "active" : "inactive");
  im::HandedEvent event;
  event.kind = im::HandedEvent::Kind::Field;
  event.active = active;
  handoff_->push(std::move(event));
}

void EngineThread::inputMethodUnavailable() { unavailable_ = true; }

}  // namespace platform::wayland
