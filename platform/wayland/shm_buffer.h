// File: platform/wayland/shm_buffer.h
// A picture in shared memory that the compositor shows: a wl_buffer over a memfd, with a
// cairo surface drawing into the same bytes. Owned by the surface that shows it; busy while
// the compositor reads it (until its release).
#pragma once

#include <cairo.h>
#include <wayland-client.h>

namespace platform::wayland {

class ShmBuffer {
 public:
  ShmBuffer() = default;
  ~ShmBuffer() { destroy(); }
  ShmBuffer(const ShmBuffer&) = delete;
  ShmBuffer& operator=(const ShmBuffer&) = delete;

  // A buffer of width x height pixels (ARGB, premultiplied), cleared. False when memory or
  // the compositor refuses it.
  bool create(wl_shm* shm, int width, int height);
  void destroy();

  wl_buffer* buffer() const { return buffer_; }
  cairo_surface_t* surface() const { return surface_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // Attached and not yet released by the compositor: not to be drawn into.
  bool busy() const { return busy_; }
  void markBusy() { busy_ = true; }

 private:
  static void onRelease(void* data, wl_buffer* buffer);

  wl_buffer* buffer_ = nullptr;
  cairo_surface_t* surface_ = nullptr;
  void* memory_ = nullptr;
  size_t size_ = 0;
  int width_ = 0, height_ = 0;
  bool busy_ = false;
};

}  // namespace platform::wayland
