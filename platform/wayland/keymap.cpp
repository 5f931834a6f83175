#include "platform/wayland/keymap.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>

namespace platform::wayland {

namespace {

constexpr uint32_t kMaxKeymapSize = 4u << 20;

}  // namespace

std::string readKeymap(int fd, uint32_t size) {
  std::string text;
  if (fd < 0) return text;
  if (size > 0 && size <= kMaxKeymapSize) {
    // Mapped privately: the sender may have sealed it against shared writable mappings.
    void* data = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (data != MAP_FAILED) {
      const char* bytes = static_cast<const char*>(data);
      size_t length = size;
      while (length > 0 && bytes[length - 1] == '\0') --length;
      text.assign(bytes, length);
      munmap(data, size);
    }
  }
  ::close(fd);
  return text;
}

int keymapFile(const std::string& text, uint32_t* size) {
  const int fd = memfd_create("quillmate-keymap", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  if (fd < 0) return -1;
  const size_t total = text.size() + 1;
  size_t written = 0;
  while (written < total) {
    const char* from = written < text.size() ? text.data() + written : "";
    const size_t chunk = written < text.size() ? text.size() - written : 1;
    const ssize_t n = write(fd, from, chunk);
    if (n <= 0) {
      ::close(fd);
      return -1;
    }
    written += static_cast<size_t>(n);
  }
  fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL);
  *size = static_cast<uint32_t>(total);
  return fd;
}

bool Keymap::load(const std::string& text) {
  release();
  context_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  if (!context_) return false;
  keymap_ = xkb_keymap_new_from_buffer(context_, text.data(), text.size(),
                                       XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
  if (!keymap_) {
    release();
    return false;
  }
  state_ = xkb_state_new(keymap_);
  return state_ != nullptr;
}

bool Keymap::loadNames(const char* layout, const char* variant) {
  release();
  context_ = xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES);
  if (!context_) return false;
  xkb_rule_names names = {};
  names.layout = layout;
  names.variant = variant;
  keymap_ = xkb_keymap_new_from_names(context_, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
  if (!keymap_) {
    release();
    return false;
  }
  state_ = xkb_state_new(keymap_);
  return state_ != nullptr;
}

void Keymap::release() {
  if (state_) xkb_state_unref(state_);
  if (keymap_) xkb_keymap_unref(keymap_);
  if (context_) xkb_context_unref(context_);
  state_ = nullptr;
  keymap_ = nullptr;
  context_ = nullptr;
}

std::string Keymap::text() const {
  std::string text;
  if (!keymap_) return text;
  char* s = xkb_keymap_get_as_string(keymap_, XKB_KEYMAP_FORMAT_TEXT_V1);
  if (s) text = s;
  std::free(s);
  return text;
}

void Keymap::setModifiers(uint32_t depressed, uint32_t latched, uint32_t locked, uint32_t group) {
  if (state_) xkb_state_update_mask(state_, depressed, latched, locked, 0, 0, group);
}

uint32_t Keymap::keysym(uint32_t evdevKey) const {
  return state_ ? xkb_state_key_get_one_sym(state_, evdevKey + kEvdevOffset) : 0;
}

uint32_t Keymap::baseKeysym(uint32_t evdevKey) const {
  if (!keymap_) return 0;
  const xkb_keysym_t* syms = nullptr;
  const int n = xkb_keymap_key_get_syms_by_level(keymap_, evdevKey + kEvdevOffset, activeGroup(), 0,
                                                 &syms);
  return n > 0 ? syms[0] : 0;
}

uint32_t Keymap::levelKeysym(uint32_t evdevKey, int level) const {
  if (!keymap_ || level < 0) return 0;
  const xkb_keysym_t* syms = nullptr;
  const int n = xkb_keymap_key_get_syms_by_level(keymap_, evdevKey + kEvdevOffset, 0,
                                                 static_cast<xkb_level_index_t>(level), &syms);
  return n > 0 ? syms[0] : 0;
}

uint32_t Keymap::activeGroup() const {
  if (!state_) return 0;
  const xkb_layout_index_t n = xkb_keymap_num_layouts(keymap_);
  for (xkb_layout_index_t g = 0; g < n; ++g)
    if (xkb_state_layout_index_is_active(state_, g, XKB_STATE_LAYOUT_EFFECTIVE) > 0) return g;
  return 0;
}

uint32_t Keymap::mask(const char* name) const {
  if (!keymap_) return 0;
  const xkb_mod_index_t index = xkb_keymap_mod_get_index(keymap_, name);
  return index == XKB_MOD_INVALID ? 0 : 1u << index;
}

bool Keymap::findKeysym(uint32_t keysym, uint32_t* evdevKey, bool* shift) const {
  if (!keymap_) return false;
  for (int level = 0; level < 2; ++level) {
    const xkb_keycode_t min = xkb_keymap_min_keycode(keymap_);
    const xkb_keycode_t max = xkb_keymap_max_keycode(keymap_);
    for (xkb_keycode_t key = min; key <= max && key >= kEvdevOffset; ++key) {
      const xkb_keysym_t* syms = nullptr;
      const int n = xkb_keymap_key_get_syms_by_level(keymap_, key, 0, static_cast<xkb_level_index_t>(level), &syms);
      if (n < 1 || syms[0] != keysym) continue;
      *evdevKey = key - kEvdevOffset;
      *shift = level == 1;
      return true;
    }
  }
  return false;
}

}  // namespace platform::wayland
