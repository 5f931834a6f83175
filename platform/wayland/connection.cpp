#include "platform/wayland/connection.h"

#include <poll.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace platform::wayland {

namespace {

constexpr int kFlushWaitMs = 100;
constexpr int kFlushPatienceMs = 5000;

void outputGeometry(void* data, wl_output* output, int32_t x, int32_t y, int32_t, int32_t, int32_t,
                    const char*, const char*, int32_t) {
  if (Output* o = static_cast<Connection*>(data)->changeableOutput(output)) o->x = x, o->y = y;
}

void outputMode(void* data, wl_output* output, uint32_t flags, int32_t width, int32_t height,
                int32_t) {
  if (!(flags & WL_OUTPUT_MODE_CURRENT)) return;
  if (Output* o = static_cast<Connection*>(data)->changeableOutput(output))
    o->modeWidth = width, o->modeHeight = height;
}

void outputDone(void*, wl_output*) {}

void outputScale(void* data, wl_output* output, int32_t factor) {
  if (Output* o = static_cast<Connection*>(data)->changeableOutput(output)) o->scale = factor;
}

// Every event of the version bound needs a handler (name and description come from version 4
// on, which is not asked for).
const wl_output_listener kOutputListener = {outputGeometry, outputMode, outputDone, outputScale,
                                            nullptr, nullptr};

}  // namespace

void Connection::onGlobal(void* data, wl_registry*, uint32_t name, const char* interface,
                          uint32_t version) {
  auto* self = static_cast<Connection*>(data);
  self->globals_.push_back(Global{name, interface, version});
  if (std::strcmp(interface, wl_output_interface.name) == 0) self->addOutput(name, version);
}

void Connection::onGlobalRemove(void* data, wl_registry*, uint32_t name) {
  auto* self = static_cast<Connection*>(data);
  for (size_t i = 0; i < self->outputs_.size(); ++i) {
    if (self->outputs_[i].name != name) continue;
    wl_output_destroy(self->outputs_[i].output);
    self->outputs_.erase(self->outputs_.begin() + static_cast<long>(i));
    break;
  }
  for (size_t i = 0; i < self->globals_.size(); ++i) {
    if (self->globals_[i].name != name) continue;
    self->globals_.erase(self->globals_.begin() + static_cast<long>(i));
    break;
  }
}

void Connection::onSeatCapabilities(void* data, wl_seat*, uint32_t capabilities) {
  static_cast<Connection*>(data)->seatCapabilities_ = capabilities;
}

void Connection::onSeatName(void* data, wl_seat*, const char* name) {
  static_cast<Connection*>(data)->seatName_ = name ? name : "";
}

void Connection::addOutput(uint32_t name, uint32_t version) {
  Output output;
  output.name = name;
  output.output = static_cast<wl_output*>(
      wl_registry_bind(registry_, name, &wl_output_interface, version < 2 ? version : 2));
  outputs_.push_back(output);
  wl_output_add_listener(output.output, &kOutputListener, this);
}

bool Connection::open(const char* name, char* why, int whySize) {
  close();
  display_ = wl_display_connect(name);
  if (!display_) {
    std::snprintf(why, static_cast<size_t>(whySize), "no Wayland compositor answers at %s",
                  name ? name : "$WAYLAND_DISPLAY");
    return false;
  }
  static const wl_registry_listener listener = {onGlobal, onGlobalRemove};
  registry_ = wl_display_get_registry(display_);
  wl_registry_add_listener(registry_, &listener, this);
  if (wl_display_roundtrip(display_) < 0) {
    std::snprintf(why, static_cast<size_t>(whySize), "the Wayland compositor closed the connection");
    close();
    return false;
  }
  compositor_ = static_cast<wl_compositor*>(bind(&wl_compositor_interface, 4));
  shm_ = static_cast<wl_shm*>(bind(&wl_shm_interface, 1));
  seat_ = static_cast<wl_seat*>(bind(&wl_seat_interface, 5));
  if (!seat_ || !compositor_ || !shm_) {
    std::snprintf(why, static_cast<size_t>(whySize), "the Wayland compositor offers no %s",
                  !seat_ ? "seat" : !compositor_ ? "compositor" : "shared memory");
    close();
    return false;
  }
  static const wl_seat_listener seatListener = {onSeatCapabilities, onSeatName};
  wl_seat_add_listener(seat_, &seatListener, this);
  if (wl_display_roundtrip(display_) < 0) {
    std::snprintf(why, static_cast<size_t>(whySize), "the Wayland compositor closed the connection");
    close();
    return false;
  }
  return true;
}

void Connection::close() {
  if (!display_) return;
  for (Output& o : outputs_) wl_output_destroy(o.output);
  outputs_.clear();
  if (seat_) wl_seat_destroy(seat_);
  if (shm_) wl_shm_destroy(shm_);
  if (compositor_) wl_compositor_destroy(compositor_);
  if (registry_) wl_registry_destroy(registry_);
  seat_ = nullptr;
  shm_ = nullptr;
  compositor_ = nullptr;
  registry_ = nullptr;
  globals_.clear();
  seatName_.clear();
  seatCapabilities_ = 0;
  wl_display_disconnect(display_);
  display_ = nullptr;
}

const Output* Connection::outputOf(wl_output* output) const {
  for (const Output& o : outputs_)
    if (o.output == output) return &o;
  return nullptr;
}

Output* Connection::changeableOutput(wl_output* output) {
  for (Output& o : outputs_)
    if (o.output == output) return &o;
  return nullptr;
}

void* Connection::bind(const wl_interface* interface, uint32_t version) {
  for (const Global& g : globals_) {
    if (g.interface != interface->name) continue;
    return wl_registry_bind(registry_, g.name, interface, g.version < version ? g.version : version);
  }
  return nullptr;
}

bool Connection::offers(const char* interfaceName) const {
  for (const Global& g : globals_)
    if (g.interface == interfaceName) return true;
  return false;
}

bool Connection::dispatchPending() {
  if (!display_) return false;
  // Another thread of ours never reads this connection, so the read needs no coordination
  // beyond libwayland's own prepare/read pair.
  while (wl_display_prepare_read(display_) != 0) {
    if (wl_display_dispatch_pending(display_) < 0) return false;
  }
  if (wl_display_flush(display_) < 0 && errno != EAGAIN) {
    wl_display_cancel_read(display_);
    return false;
  }
  pollfd p = {wl_display_get_fd(display_), POLLIN, 0};
  if (poll(&p, 1, 0) > 0 && (p.revents & POLLIN)) {
    if (wl_display_read_events(display_) < 0) return false;
  } else {
    wl_display_cancel_read(display_);
    if (p.revents & (POLLERR | POLLHUP)) return false;
  }
  return wl_display_dispatch_pending(display_) >= 0;
}

bool Connection::flush() {
  if (!display_) return false;
  // A full socket is waited out: libwayland's own buffer is small, and a request that finds
  // it still full ends the connection. A compositor that reads nothing for seconds has
  // stopped; what is queued then goes with a later flush.
  for (int waited = 0; wl_display_flush(display_) < 0; waited += kFlushWaitMs) {
    if (errno != EAGAIN) return false;
    if (waited >= kFlushPatienceMs) return true;
    pollfd p = {wl_display_get_fd(display_), POLLOUT, 0};
    if (poll(&p, 1, kFlushWaitMs) < 0 && errno != EINTR) return false;
    if (p.revents & (POLLERR | POLLHUP)) return false;
  }
  return true;
}

bool Connection::roundtrip() { return display_ && wl_display_roundtrip(display_) >= 0; }

}  // namespace platform::wayland
