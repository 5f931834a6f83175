// File: platform/wayland/toplevels.h
// The compositor's list of application windows (the foreign-toplevel protocol): app id,
// title, whether activated, and the outputs each is on. The activated one names the
// application the user types in. Owned by the program thread's connection; bind() once.
#pragma once

#include "platform/wayland/connection.h"
#include "platform/wayland/protocols/wlr-foreign-toplevel-management-unstable-v1.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform::wayland {

struct Toplevel {
  zwlr_foreign_toplevel_handle_v1* handle = nullptr;
  uint32_t id = 0;   // ours, counted from 1 in the order they appear; never reused
  std::string appId, title;
  bool activated = false;
  std::vector<wl_output*> outputs;
  // As sent since the last "done".
  std::string pendingAppId, pendingTitle;
  bool pendingActivated = false;
};

class Toplevels {
 public:
  Toplevels() = default;
  ~Toplevels() { destroy(); }
  Toplevels(const Toplevels&) = delete;
  Toplevels& operator=(const Toplevels&) = delete;

  // Starts following the list. False when the compositor offers no such protocol.
  bool bind(Connection& connection);
  void destroy();
  bool bound() const { return manager_ != nullptr; }

  // The activated toplevel, nullptr when none is (or its first "done" has not come).
  const Toplevel* activated() const;
  const Toplevel* find(uint32_t id) const;
  // Changes of the activated toplevel or of its title so far: a caller notes the count and
  // sees whether it moved.
  uint32_t changes() const { return changes_; }

 private:
  static void onToplevel(void*, zwlr_foreign_toplevel_manager_v1*, zwlr_foreign_toplevel_handle_v1*);
  static void onFinished(void*, zwlr_foreign_toplevel_manager_v1*);
  static void onTitle(void*, zwlr_foreign_toplevel_handle_v1*, const char*);
  static void onAppId(void*, zwlr_foreign_toplevel_handle_v1*, const char*);
  static void onOutputEnter(void*, zwlr_foreign_toplevel_handle_v1*, wl_output*);
  static void onOutputLeave(void*, zwlr_foreign_toplevel_handle_v1*, wl_output*);
  static void onState(void*, zwlr_foreign_toplevel_handle_v1*, wl_array*);
  static void onDone(void*, zwlr_foreign_toplevel_handle_v1*);
  static void onClosed(void*, zwlr_foreign_toplevel_handle_v1*);
  static void onParent(void*, zwlr_foreign_toplevel_handle_v1*, zwlr_foreign_toplevel_handle_v1*);
  Toplevel* of(zwlr_foreign_toplevel_handle_v1* handle);

  zwlr_foreign_toplevel_manager_v1* manager_ = nullptr;
  // Pointers into it go to the protocol as listener data: kept stable by holding each
  // record on its own.
  std::vector<Toplevel*> toplevels_;
  uint32_t nextId_ = 1;
  uint32_t changes_ = 0;
};

}  // namespace platform::wayland
