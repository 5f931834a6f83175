#include "platform/wayland/toplevels.h"

namespace platform::wayland {

namespace {

Toplevels& self(void* data) { return *static_cast<Toplevels*>(data); }

}  // namespace

bool Toplevels::bind(Connection& connection) {
  destroy();
  manager_ = static_cast<zwlr_foreign_toplevel_manager_v1*>(
      connection.bind(&zwlr_foreign_toplevel_manager_v1_interface, 3));
  if (!manager_) return false;
  static const zwlr_foreign_toplevel_manager_v1_listener listener = {onToplevel, onFinished};
  zwlr_foreign_toplevel_manager_v1_add_listener(manager_, &listener, this);
  return true;
}

void Toplevels::destroy() {
  for (Toplevel* t : toplevels_) {
    zwlr_foreign_toplevel_handle_v1_destroy(t->handle);
    delete t;
  }
  toplevels_.clear();
  if (manager_) zwlr_foreign_toplevel_manager_v1_destroy(manager_);
  manager_ = nullptr;
}

const Toplevel* Toplevels::activated() const {
  for (const Toplevel* t : toplevels_)
    if (t->activated) return t;
  return nullptr;
}

const Toplevel* Toplevels::find(uint32_t id) const {
  for (const Toplevel* t : toplevels_)
    if (t->id == id) return t;
  return nullptr;
}

Toplevel* Toplevels::of(zwlr_foreign_toplevel_handle_v1* handle) {
  for (Toplevel* t : toplevels_)
    if (t->handle == handle) return t;
  return nullptr;
}

void Toplevels::onToplevel(void* data, zwlr_foreign_toplevel_manager_v1*,
                           zwlr_foreign_toplevel_handle_v1* handle) {
  Toplevels& s = self(data);
  auto* t = new Toplevel;
  t->handle = handle;
  t->id = s.nextId_++;
  s.toplevels_.push_back(t);
  static const zwlr_foreign_toplevel_handle_v1_listener listener = {
      onTitle, onAppId, onOutputEnter, onOutputLeave, onState, onDone, onClosed, onParent};
  zwlr_foreign_toplevel_handle_v1_add_listener(handle, &listener, data);
}

void Toplevels::onFinished(void* data, zwlr_foreign_toplevel_manager_v1*) {
  Toplevels& s = self(data);
  zwlr_foreign_toplevel_manager_v1_destroy(s.manager_);
  s.manager_ = nullptr;
}

void Toplevels::onTitle(void* data, zwlr_foreign_toplevel_handle_v1* h, const char* title) {
  if (Toplevel* t = self(data).of(h)) t->pendingTitle = title ? title : "";
}

void Toplevels::onAppId(void* data, zwlr_foreign_toplevel_handle_v1* h, const char* appId) {
  if (Toplevel* t = self(data).of(h)) t->pendingAppId = appId ? appId : "";
}

void Toplevels::onOutputEnter(void* data, zwlr_foreign_toplevel_handle_v1* h, wl_output* output) {
  if (Toplevel* t = self(data).of(h)) t->outputs.push_back(output);
}

void Toplevels::onOutputLeave(void* data, zwlr_foreign_toplevel_handle_v1* h, wl_output* output) {
  Toplevel* t = self(data).of(h);
  if (!t) return;
  for (size_t i = 0; i < t->outputs.size(); ++i) {
    if (t->outputs[i] != output) continue;
    t->outputs.erase(t->outputs.begin() + static_cast<long>(i));
    break;
  }
}

void Toplevels::onState(void* data, zwlr_foreign_toplevel_handle_v1* h, wl_array* state) {
  Toplevel* t = self(data).of(h);
  if (!t) return;
  t->pendingActivated = false;
  const size_t count = state->size / sizeof(uint32_t);
  const auto* values = static_cast<const uint32_t*>(state->data);
  for (size_t i = 0; i < count; ++i)
    if (values[i] == ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_ACTIVATED) t->pendingActivated = true;
}

void Toplevels::onDone(void* data, zwlr_foreign_toplevel_handle_v1* h) {
  Toplevels& s = self(data);
  Toplevel* t = s.of(h);
  if (!t) return;
  const bool moved = t->activated != t->pendingActivated ||
                     (t->pendingActivated && t->title != t->pendingTitle);
  t->title = t->pendingTitle;
  t->appId = t->pendingAppId;
  t->activated = t->pendingActivated;
  if (moved) ++s.changes_;
}

void Toplevels::onClosed(void* data, zwlr_foreign_toplevel_handle_v1* h) {
  Toplevels& s = self(data);
  for (size_t i = 0; i < s.toplevels_.size(); ++i) {
    Toplevel* t = s.toplevels_[i];
    if (t->handle != h) continue;
    if (t->activated) ++s.changes_;
    zwlr_foreign_toplevel_handle_v1_destroy(h);
    delete t;
    s.toplevels_.erase(s.toplevels_.begin() + static_cast<long>(i));
    return;
  }
}

void Toplevels::onParent(void*, zwlr_foreign_toplevel_handle_v1*, zwlr_foreign_toplevel_handle_v1*) {}

}  // namespace platform::wayland
