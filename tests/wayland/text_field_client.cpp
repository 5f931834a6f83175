#include "tests/wayland/text_field_client.h"

#include "platform/wayland/input_method.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

namespace qmtest {

namespace {

TextFieldClient& self(void* data) { return *static_cast<TextFieldClient*>(data); }

}  // namespace

bool TextFieldClient::start(const std::string& socketPath, const std::string& title,
                            const std::string& appId, const std::string& file, bool likeGtk3) {
  file_ = file;
  likeGtk3_ = likeGtk3;
  char why[256] = "";
  if (!connection_.open(socketPath.c_str(), why, sizeof why)) {
    why_ = why;
    return false;
  }
  shell_ = static_cast<xdg_wm_base*>(connection_.bind(&xdg_wm_base_interface, 1));
  inputs_ = static_cast<zwp_text_input_manager_v3*>(
      connection_.bind(&zwp_text_input_manager_v3_interface, 1));
  if (!shell_ || !inputs_ || !(connection_.seatCapabilities() & WL_SEAT_CAPABILITY_KEYBOARD)) {
    why_ = "the compositor offers no xdg shell, text input or keyboard";
    return false;
  }
  static const xdg_wm_base_listener shellListener = {onPing};
  xdg_wm_base_add_listener(shell_, &shellListener, this);
  keyboard_ = wl_seat_get_keyboard(connection_.seat());
  static const wl_keyboard_listener keyListener = {onKeymap, onKeyboardEnter, onKeyboardLeave,
                                                   onKey,    onModifiers,     onRepeatInfo};
  wl_keyboard_add_listener(keyboard_, &keyListener, this);
  input_ = zwp_text_input_manager_v3_get_text_input(inputs_, connection_.seat());
  static const zwp_text_input_v3_listener inputListener = {
      onEnter, onLeave, onPreedit, onCommitString, onDeleteSurrounding, onDone};
  zwp_text_input_v3_add_listener(input_, &inputListener, this);

  surface_ = wl_compositor_create_surface(connection_.compositor());
  xdgSurface_ = xdg_wm_base_get_xdg_surface(shell_, surface_);
  static const xdg_surface_listener surfaceListener = {onSurfaceConfigure};
  xdg_surface_add_listener(xdgSurface_, &surfaceListener, this);
  toplevel_ = xdg_surface_get_toplevel(xdgSurface_);
  static const xdg_toplevel_listener toplevelListener = {onToplevelConfigure, onToplevelClose,
                                                         nullptr, nullptr};
  xdg_toplevel_add_listener(toplevel_, &toplevelListener, this);
  xdg_toplevel_set_title(toplevel_, title.c_str());
  xdg_toplevel_set_app_id(toplevel_, appId.c_str());
  wl_surface_commit(surface_);
  changed();
  connection_.flush();
  wake_ = eventfd(0, EFD_CLOEXEC);
  thread_ = std::thread([this] { run(); });
  return true;
}

void TextFieldClient::stop() {
  if (thread_.joinable()) {
    stopping_ = true;
    const uint64_t one = 1;
    ssize_t ignored = write(wake_, &one, sizeof one);
    (void)ignored;
    thread_.join();
  }
  if (wake_ >= 0) ::close(wake_);
  wake_ = -1;
  if (resync_) wl_callback_destroy(resync_);
  resync_ = nullptr;
  if (input_) zwp_text_input_v3_destroy(input_);
  if (inputs_) zwp_text_input_manager_v3_destroy(inputs_);
  if (keyboard_) wl_keyboard_destroy(keyboard_);
  if (toplevel_) xdg_toplevel_destroy(toplevel_);
  if (xdgSurface_) xdg_surface_destroy(xdgSurface_);
  if (surface_) wl_surface_destroy(surface_);
  if (shell_) xdg_wm_base_destroy(shell_);
  buffer_.destroy();
  input_ = nullptr;
  inputs_ = nullptr;
  keyboard_ = nullptr;
  toplevel_ = nullptr;
  xdgSurface_ = nullptr;
  surface_ = nullptr;
  shell_ = nullptr;
  connection_.close();
}

void TextFieldClient::run() {
  while (!stopping_) {
    if (!connection_.dispatchPending()) return;
    connection_.flush();
    pollfd fds[2] = {{connection_.fd(), POLLIN, 0}, {wake_, POLLIN, 0}};
    poll(fds, 2, -1);
  }
}

void TextFieldClient::changed() {
  const std::string fresh = file_ + ".new";
  std::ofstream(fresh, std::ios::binary | std::ios::trunc) << text_;
  std::rename(fresh.c_str(), file_.c_str());
}

void TextFieldClient::enable() {
  zwp_text_input_v3_enable(input_);
  zwp_text_input_v3_set_content_type(input_, ZWP_TEXT_INPUT_V3_CONTENT_HINT_NONE,
                                     ZWP_TEXT_INPUT_V3_CONTENT_PURPOSE_NORMAL);
  tellText();
}

void TextFieldClient::tellText() {
  // The protocol takes at most 4000 bytes of it: the end, where the cursor is.
  const std::string told = text_.size() > 1000 ? text_.substr(text_.size() - 1000) : text_;
  zwp_text_input_v3_set_surrounding_text(input_, told.c_str(), static_cast<int32_t>(told.size()),
                                         static_cast<int32_t>(told.size()));
  zwp_text_input_v3_commit(input_);
}

void TextFieldClient::reenable() {
  zwp_text_input_v3_disable(input_);
  zwp_text_input_v3_commit(input_);
  // Begun again once the compositor has handled the end, as from a later round of an
  // application's main loop.
  if (resync_) return;
  resync_ = wl_display_sync(connection_.display());
  static const wl_callback_listener listener = {onSynced};
  wl_callback_add_listener(resync_, &listener, this);
}

void TextFieldClient::onSynced(void* data, wl_callback* callback, uint32_t) {
  TextFieldClient& c = self(data);
  wl_callback_destroy(callback);
  c.resync_ = nullptr;
  c.enable();
}

void TextFieldClient::onPing(void*, xdg_wm_base* shell, uint32_t serial) {
  xdg_wm_base_pong(shell, serial);
}

void TextFieldClient::onSurfaceConfigure(void* data, xdg_surface* surface, uint32_t serial) {
  TextFieldClient& c = self(data);
  xdg_surface_ack_configure(surface, serial);
  if (!c.buffer_.buffer() && !c.buffer_.create(c.connection_.shm(), 200, 40)) return;
  wl_surface_attach(c.surface_, c.buffer_.buffer(), 0, 0);
  wl_surface_damage(c.surface_, 0, 0, 200, 40);
  wl_surface_commit(c.surface_);
}

void TextFieldClient::onToplevelConfigure(void*, xdg_toplevel*, int32_t, int32_t, wl_array*) {}
void TextFieldClient::onToplevelClose(void*, xdg_toplevel*) {}

void TextFieldClient::onKeymap(void* data, wl_keyboard*, uint32_t format, int32_t fd,
                               uint32_t size) {
  if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1) {
    ::close(fd);
    return;
  }
  self(data).keymap_.load(platform::wayland::readKeymap(fd, size));
}

void TextFieldClient::onKeyboardEnter(void*, wl_keyboard*, uint32_t, wl_surface*, wl_array*) {}
void TextFieldClient::onKeyboardLeave(void*, wl_keyboard*, uint32_t, wl_surface*) {}

void TextFieldClient::onKey(void* data, wl_keyboard*, uint32_t, uint32_t, uint32_t key,
                            uint32_t state) {
  TextFieldClient& c = self(data);
  if (state != WL_KEYBOARD_KEY_STATE_PRESSED) return;
  const uint32_t keysym = c.keymap_.keysym(key);
  const uint32_t codepoint = xkb_keysym_to_utf32(keysym);
  char bytes[8] = {};
  if (codepoint >= 0x20 && codepoint != 0x7F && xkb_keysym_to_utf8(keysym, bytes, sizeof bytes) > 0) {
    c.text_ += bytes;
    c.changed();
  }
  if (!c.keyedOnce_ && c.likeGtk3_) {
    c.keyedOnce_ = true;
    c.reenable();
  } else {
    c.tellText();
  }
}

void TextFieldClient::onModifiers(void* data, wl_keyboard*, uint32_t, uint32_t depressed,
                                  uint32_t latched, uint32_t locked, uint32_t group) {
  self(data).keymap_.setModifiers(depressed, latched, locked, group);
}

void TextFieldClient::onRepeatInfo(void*, wl_keyboard*, int32_t, int32_t) {}

void TextFieldClient::onEnter(void* data, zwp_text_input_v3*, wl_surface*) { self(data).enable(); }

void TextFieldClient::onLeave(void* data, zwp_text_input_v3* input, wl_surface*) {
  zwp_text_input_v3_disable(input);
  zwp_text_input_v3_commit(input);
  (void)data;
}

void TextFieldClient::onPreedit(void*, zwp_text_input_v3*, const char*, int32_t, int32_t) {}

void TextFieldClient::onCommitString(void* data, zwp_text_input_v3*, const char* text) {
  self(data).pendingCommit_ = text ? text : "";
}

void TextFieldClient::onDeleteSurrounding(void*, zwp_text_input_v3*, uint32_t, uint32_t) {}

void TextFieldClient::onDone(void* data, zwp_text_input_v3*, uint32_t) {
  TextFieldClient& c = self(data);
  if (c.pendingCommit_.empty()) return;
  c.text_ += c.pendingCommit_;
  c.pendingCommit_.clear();
  c.lastCommitAt_ = platform::wayland::monotonicSeconds() * 1000;
  c.changed();
  if (c.likeGtk3_) c.reenable();
  else c.tellText();
}

}  // namespace qmtest
