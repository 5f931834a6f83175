#include "platform/wayland/shm_buffer.h"

#include <sys/mman.h>
#include <unistd.h>

namespace platform::wayland {

void ShmBuffer::onRelease(void* data, wl_buffer*) { static_cast<ShmBuffer*>(data)->busy_ = false; }

bool ShmBuffer::create(wl_shm* shm, int width, int height) {
  destroy();
  if (!shm || width <= 0 || height <= 0 || width > 8192 || height > 8192) return false;
  const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
  size_ = static_cast<size_t>(stride) * static_cast<size_t>(height);
  const int fd = memfd_create("quillmate-buffer", MFD_CLOEXEC);
  if (fd < 0) return false;
  if (ftruncate(fd, static_cast<off_t>(size_)) != 0) {
    ::close(fd);
    return false;
  }
  memory_ = mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (memory_ == MAP_FAILED) {
    memory_ = nullptr;
    ::close(fd);
    return false;
  }
  wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<int32_t>(size_));
  buffer_ = wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_ARGB8888);
  wl_shm_pool_destroy(pool);
  ::close(fd);
  static const wl_buffer_listener listener = {onRelease};
  wl_buffer_add_listener(buffer_, &listener, this);
  surface_ = cairo_image_surface_create_for_data(static_cast<unsigned char*>(memory_),
                                                 CAIRO_FORMAT_ARGB32, width, height, stride);
  width_ = width;
  height_ = height;
  busy_ = false;
  return cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS;
}

void ShmBuffer::destroy() {
  if (surface_) cairo_surface_destroy(surface_);
  if (buffer_) wl_buffer_destroy(buffer_);
  if (memory_) munmap(memory_, size_);
  surface_ = nullptr;
  buffer_ = nullptr;
  memory_ = nullptr;
  size_ = 0;
  width_ = height_ = 0;
  busy_ = false;
}

}  // namespace platform::wayland
