// The backend's EventSource: keys handed over by the engine thread go to the hook chain in
// order; what the program typed since it last waited is committed first, and the engine
// thread is told which taken keys have been answered. FLTK's wait sleeps on our own windows'
// display, the hand-off and the program thread's Wayland connection at once.
#include "platform/backend_services.h"
#include "platform/virtual_keys.h"
#include "platform/wayland/wayland_backend.h"
#include "platform/x11/desktop.h"
#include "platform/x11/virtual_keys.h"

#include <FL/Fl.H>

namespace platform::wayland {

namespace {

void setDown(BYTE* keys, uint8_t vk, bool down) {
  if (vk == 0) return;
  keys[vk] = static_cast<BYTE>(down ? (keys[vk] | 0x80) : (keys[vk] & ~0x80));
}

void setToggle(BYTE* keys, uint8_t vk, bool on) {
  keys[vk] = static_cast<BYTE>(on ? (keys[vk] | 1) : (keys[vk] & ~1));
}

// One key of the field to the hook, the keyboard state first as of that key.
void deliverKey(WaylandBackend& b, const im::HandedEvent& e) {
  setDown(b.keys, e.virtualKey, e.pressed);
  if (e.sidedKey) {
    setDown(b.keys, e.sidedKey, e.pressed);
    // The generic code is down while either side is.
    const uint8_t other = e.sidedKey ^ 1;
    setDown(b.keys, e.virtualKey, e.pressed || (b.keys[other] & 0x80));
  }
  setToggle(b.keys, VK_CAPITAL, e.capsLock);
  setToggle(b.keys, x11::vk::NumLock, e.numLock);
  b.lastKeyPrivate = e.isPrivate;
  const bool discarded = deliverKeyEvent(e.virtualKey, static_cast<LPARAM>(e.keyData), !e.taken);
  if (e.pressed) ++b.pressesDelivered;
  if (e.taken && e.pressed) ++b.takenDelivered;
  // A choice the hook let go reaches the application as typed; the selection key never does.
  if (e.taken && !discarded && e.use != KeyUse::SelectApplication) b.engine.typeKey(e.hardwareKey, e.pressed);
}

// The keys type another layout from now on: a word begun under the old one is no word, and
// the entries' letters would type something else, so the popup closes (the engine thread
// answers no key that chooses until the program publishes a table after this).
void layoutChanged(WaylandBackend& b, uint32_t change) {
  keyboardLayoutChanged();
  if (openPopupMenu()) dismissPopup();
  b.handoff.layoutHandled(change);
}

// Everything handed over so far, in order, up to a taken key press: what follows it stays in
// the hand-off until the program has answered it, as the engine thread holds it from the
// application, so that the hook too sees the keys after a choice behind its completion.
// Returns whether a key went to the hook.
bool deliverHanded(WaylandBackend& b) {
  b.handoff.drainWake();
  bool delivered = false;
  im::HandedEvent e;
  while (!b.answerPending && b.handoff.pop(&e)) {
    switch (e.kind) {
      case im::HandedEvent::Kind::Key:
        deliverKey(b, e);
        delivered = true;
        if (e.taken && e.pressed) b.answerPending = true;
        break;
      case im::HandedEvent::Kind::Keymap:
        b.keymap.load(e.text);
        layoutChanged(b, e.layoutChange);
        break;
      case im::HandedEvent::Kind::Layout:
        layoutChanged(b, e.layoutChange);
        break;
      case im::HandedEvent::Kind::Field:
        b.fieldActive = e.active;
        break;
      case im::HandedEvent::Kind::Lost:
        b.lost();
    }
  }
  return delivered;
}

// What the program did since it last waited goes out: the text it typed, in one commit (a
// completion is typed a key at a time, with a yield after each), then the keys held behind
// the choices it was handed. The program waits only when its queue is empty, so by then it
// has answered every key handed to it: a choice is typed, its popup closed.
void sendTyped(WaylandBackend& b) {
  b.typing.flush();
  b.answerPending = false;
  if (b.takenAnswered != b.takenDelivered) {
    b.takenAnswered = b.takenDelivered;
    b.engine.releaseHeld(b.takenAnswered);
  }
}

bool watching = false;

void onHandoff(int, void*) {}
void onConnection(int, void*) { waylandBackend().readConnection(); }

void watch(WaylandBackend& b) {
  if (watching) return;
  watching = true;
  Fl::add_fd(b.handoff.wakeFd(), FL_READ, onHandoff);
  Fl::add_fd(b.connection.fd(), FL_READ, onConnection);
}

}  // namespace

void WaylandEvents::wait() {
  WaylandBackend& b = waylandBackend();
  watch(b);
  // A popup that closed and did not open again goes now.
  b.settlePopup();
  sendTyped(b);
  if (deliverHanded(b)) return;
  // A click read here has ended the popup's wait: the program goes on at once.
  if (b.readConnection()) return;
  b.connection.flush();
  x11::desktop().flush();
  Fl::wait(1e20);   // no timeout: FLTK sleeps until a descriptor has input
  deliverHanded(b);
  x11::desktop().flush();
}

void WaylandEvents::yield() {
  WaylandBackend& b = waylandBackend();
  b.connection.flush();
  x11::desktop().flush();
}

bool WaylandEvents::observesKeys() { return waylandBackend().engine.running(); }

}  // namespace platform::wayland
