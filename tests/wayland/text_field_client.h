// File: tests/wayland/text_field_client.h
// A window of the test's own holding one text field, on a connection and a thread of its
// own, that treats its input method as GTK3 has been seen to: it ends and begins its text
// input (disable, enable) around every commit it applies and at its first key, and tells its
// text after every change. What reaches the field (the characters of its keys and the text
// committed, in the order they come) is written to a file after each change, for the test
// to wait on.
#pragma once

#include "platform/wayland/connection.h"
#include "platform/wayland/keymap.h"
#include "platform/wayland/protocols/text-input-unstable-v3.h"
#include "platform/wayland/protocols/xdg-shell.h"
#include "platform/wayland/shm_buffer.h"

#include <atomic>
#include <string>
#include <thread>

namespace qmtest {

class TextFieldClient {
 public:
  TextFieldClient() = default;
  ~TextFieldClient() { stop(); }
  TextFieldClient(const TextFieldClient&) = delete;
  TextFieldClient& operator=(const TextFieldClient&) = delete;

  // Opens the window on the compositor at `socketPath` and starts the thread. False, with
  // why(), when the compositor lacks what it needs. `likeGtk3`: the text input ends and
  // begins around every commit and at the first key.
  bool start(const std::string& socketPath, const std::string& title, const std::string& appId,
             const std::string& file, bool likeGtk3 = true);
  // When the last commit reached the field (monotonic milliseconds; 0: none yet).
  double lastCommitAt() const { return lastCommitAt_; }
  void stop();
  const std::string& why() const { return why_; }

 private:
  static void onPing(void*, xdg_wm_base*, uint32_t);
  static void onSurfaceConfigure(void*, xdg_surface*, uint32_t);
  static void onToplevelConfigure(void*, xdg_toplevel*, int32_t, int32_t, wl_array*);
  static void onToplevelClose(void*, xdg_toplevel*);
  static void onKeymap(void*, wl_keyboard*, uint32_t, int32_t, uint32_t);
  static void onKeyboardEnter(void*, wl_keyboard*, uint32_t, wl_surface*, wl_array*);
  static void onKeyboardLeave(void*, wl_keyboard*, uint32_t, wl_surface*);
  static void onKey(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t);
  static void onModifiers(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t);
  static void onRepeatInfo(void*, wl_keyboard*, int32_t, int32_t);
  static void onEnter(void*, zwp_text_input_v3*, wl_surface*);
  static void onLeave(void*, zwp_text_input_v3*, wl_surface*);
  static void onPreedit(void*, zwp_text_input_v3*, const char*, int32_t, int32_t);
  static void onCommitString(void*, zwp_text_input_v3*, const char*);
  static void onDeleteSurrounding(void*, zwp_text_input_v3*, uint32_t, uint32_t);
  static void onDone(void*, zwp_text_input_v3*, uint32_t);
  static void onSynced(void*, wl_callback*, uint32_t);

  void run();
  // Enables the text input (telling its text) and commits that state.
  void enable();
  // Tells the field's text, the cursor at its end.
  void tellText();
  // Ends the text input and begins it again a moment later, as GTK3 does.
  void reenable();
  void changed();

  std::string why_, file_;
  platform::wayland::Connection connection_;
  platform::wayland::Keymap keymap_;
  platform::wayland::ShmBuffer buffer_;
  xdg_wm_base* shell_ = nullptr;
  zwp_text_input_manager_v3* inputs_ = nullptr;
  zwp_text_input_v3* input_ = nullptr;
  wl_keyboard* keyboard_ = nullptr;
  wl_surface* surface_ = nullptr;
  xdg_surface* xdgSurface_ = nullptr;
  xdg_toplevel* toplevel_ = nullptr;
  std::thread thread_;
  int wake_ = -1;   // eventfd: stop
  std::atomic<bool> stopping_{false};
  std::atomic<double> lastCommitAt_{0};
  bool likeGtk3_ = true;

  // The thread's own.
  std::string text_;             // what reached the field
  std::string pendingCommit_;    // applied at the text input's "done"
  bool keyedOnce_ = false;
  wl_callback* resync_ = nullptr;   // the text input begins again when it fires
};

}  // namespace qmtest
