// File: platform/wayland/connection.h
// One connection to a Wayland compositor: the display, the globals it announces (bound on
// demand by the parts that speak each protocol), the seat, shm and compositor, and the
// outputs with their place and size in the compositor's layout. Owned by whoever opens it;
// the input method keeps one on its own thread, the program thread another.
#pragma once

#include <wayland-client.h>

#include <cstdint>
#include <string>
#include <vector>

namespace platform::wayland {

// A screen of the compositor: its place and size in logical pixels (the layout's units).
struct Output {
  uint32_t name = 0;   // the global's name
  wl_output* output = nullptr;
  int x = 0, y = 0;
  int modeWidth = 0, modeHeight = 0;   // pixels of the current mode
  int scale = 1;
  int width() const { return modeWidth / (scale > 0 ? scale : 1); }
  int height() const { return modeHeight / (scale > 0 ? scale : 1); }
};

class Connection {
 public:
  Connection() = default;
  ~Connection() { close(); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Connects to the display named `name` (nullptr: $WAYLAND_DISPLAY), learns the globals
  // and the outputs' geometry (two round trips). False with `why` when no compositor answers
  // or it offers no seat.
  bool open(const char* name, char* why, int whySize);
  void close();
  bool isOpen() const { return display_ != nullptr; }

  wl_display* display() const { return display_; }
  int fd() const { return display_ ? wl_display_get_fd(display_) : -1; }
  wl_compositor* compositor() const { return compositor_; }
  wl_shm* shm() const { return shm_; }
  wl_seat* seat() const { return seat_; }
  const std::string& seatName() const { return seatName_; }
  uint32_t seatCapabilities() const { return seatCapabilities_; }   // WL_SEAT_CAPABILITY_...
  const std::vector<Output>& outputs() const { return outputs_; }
  const Output* outputOf(wl_output* output) const;
  // For the outputs' own events.
  Output* changeableOutput(wl_output* output);

  // Binds the global of this interface at `version` (or below, as offered); nullptr when the
  // compositor offers none. Each part binds what it speaks and sets its listener at once,
  // before anything more is dispatched.
  void* bind(const wl_interface* interface, uint32_t version);
  bool offers(const char* interfaceName) const;

  // Reads what the socket has and dispatches it, without blocking. False when the
  // connection failed (the compositor is gone).
  bool dispatchPending();
  // Sends what is queued, waiting while the compositor's socket is full (a few seconds at
  // most). False when the connection failed.
  bool flush();
  // Sends, waits until the compositor has handled everything sent so far, dispatches.
  bool roundtrip();

 private:
  struct Global {
    uint32_t name;
    std::string interface;
    uint32_t version;
  };
  static void onGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface,
                       uint32_t version);
  static void onGlobalRemove(void* data, wl_registry* registry, uint32_t name);
  void addOutput(uint32_t name, uint32_t version);
  static void onSeatCapabilities(void* data, wl_seat* seat, uint32_t capabilities);
  static void onSeatName(void* data, wl_seat* seat, const char* name);

  wl_display* display_ = nullptr;
  wl_registry* registry_ = nullptr;
  wl_compositor* compositor_ = nullptr;
  wl_shm* shm_ = nullptr;
  wl_seat* seat_ = nullptr;
  std::string seatName_;
  uint32_t seatCapabilities_ = 0;
  std::vector<Global> globals_;
  std::vector<Output> outputs_;
};

}  // namespace platform::wayland
