#include "platform/wayland/layer_popup.h"

namespace platform::wayland {

namespace {

LayerPopup& self(void* data) { return *static_cast<LayerPopup*>(data); }
constexpr uint32_t kLeftButton = 0x110;   // BTN_LEFT

}  // namespace

bool LayerPopup::init(Connection& connection) {
  destroy();
  connection_ = &connection;
  shell_ = static_cast<zwlr_layer_shell_v1*>(connection.bind(&zwlr_layer_shell_v1_interface, 1));
  if (!shell_) return false;
  followSeatPointer();
  return true;
}

bool LayerPopup::followSeatPointer() {
  if (!connection_ || !connection_->isOpen()) return false;
  const bool seatHasOne = (connection_->seatCapabilities() & WL_SEAT_CAPABILITY_POINTER) != 0;
  if (seatHasOne == (pointer_ != nullptr)) return false;
  if (!seatHasOne) {
    wl_pointer_release(pointer_);
    pointer_ = nullptr;
    pointerInside_ = false;
    return true;
  }
  pointer_ = wl_seat_get_pointer(connection_->seat());
  // Every event of the version bound needs a handler: libwayland calls each it gets.
  static const wl_pointer_listener listener = {
      onPointerEnter, onPointerLeave, onPointerMotion, onPointerButton, onPointerAxis,
      [](void*, wl_pointer*) {}, [](void*, wl_pointer*, uint32_t) {},
      [](void*, wl_pointer*, uint32_t, uint32_t) {}, [](void*, wl_pointer*, uint32_t, int32_t) {},
      [](void*, wl_pointer*, uint32_t, int32_t) {}};
  wl_pointer_add_listener(pointer_, &listener, this);
  connection_->flush();
  return true;
}

void LayerPopup::destroy() {
  close();
  for (ShmBuffer& b : buffers_) b.destroy();
  if (pointer_) wl_pointer_destroy(pointer_);
  if (shell_) zwlr_layer_shell_v1_destroy(shell_);
  pointer_ = nullptr;
  shell_ = nullptr;
}

void LayerPopup::open(const std::vector<PopupItem>& items, wl_output* output, bool upperRight,
                      int side, int top) {
  close();
  if (!shell_ || !connection_) return;
  layout_.setItems(items);
  surface_ = wl_compositor_create_surface(connection_->compositor());
  layer_ = zwlr_layer_shell_v1_get_layer_surface(shell_, surface_, output,
                                                 ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, "quillmate-popup");
  output_ = output;
  ++surfacesMade_;
  static const zwlr_layer_surface_v1_listener listener = {onConfigure, onClosed};
  zwlr_layer_surface_v1_add_listener(layer_, &listener, this);
  width_ = height_ = -1;
  placed_ = false;
  place(upperRight, side, top);
  // Measured from the output's very edge, over any panel's reserved room, as the corner rule
  // speaks of the screen.
  zwlr_layer_surface_v1_set_exclusive_zone(layer_, -1);
  zwlr_layer_surface_v1_set_keyboard_interactivity(layer_, 0);
  wl_surface_commit(surface_);
  connection_->flush();
}

void LayerPopup::show(const std::vector<PopupItem>& items, wl_output* output, bool upperRight,
                      int side, int top) {
  if (!surface_ || output != output_) {
    open(items, output, upperRight, side, top);
    return;
  }
  layout_.setItems(items);
  layout_.setLit(pointerInside_ ? layout_.itemAt(pointerY_) : -1);
  clicked_ = -1;
  place(upperRight, side, top);
  // Before its first configure it is drawn then; after, the new picture carries the new
  // size and place in the same commit.
  drawn_ = false;
  if (configured_) redraw();
}

// The size and place the surface is told, only where they changed (each is double-buffered
// state that the next commit applies).
void LayerPopup::place(bool upperRight, int side, int top) {
  if (layout_.width() != width_ || layout_.height() != height_) {
    width_ = layout_.width();
    height_ = layout_.height();
    zwlr_layer_surface_v1_set_size(layer_, static_cast<uint32_t>(width_), static_cast<uint32_t>(height_));
  }
  if (placed_ && upperRight == upperRight_ && side == side_ && top == top_) return;
  placed_ = true;
  upperRight_ = upperRight;
  side_ = side;
  top_ = top;
  const uint32_t horizontal = upperRight ? ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT
                                         : ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT;
  zwlr_layer_surface_v1_set_anchor(layer_, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | horizontal);
  zwlr_layer_surface_v1_set_margin(layer_, top, upperRight ? side : 0, 0, upperRight ? 0 : side);
}

void LayerPopup::close() {
  if (layer_) zwlr_layer_surface_v1_destroy(layer_);
  if (surface_) wl_surface_destroy(surface_);
  layer_ = nullptr;
  surface_ = nullptr;
  output_ = nullptr;
  configured_ = drawn_ = pointerInside_ = false;
  clicked_ = -1;
  if (connection_ && connection_->isOpen()) connection_->flush();
}

int LayerPopup::takeClick() {
  const int item = clicked_;
  clicked_ = -1;
  return item;
}

void LayerPopup::onConfigure(void* data, zwlr_layer_surface_v1* layer, uint32_t serial,
                             uint32_t width, uint32_t height) {
  LayerPopup& p = self(data);
  zwlr_layer_surface_v1_ack_configure(layer, serial);
  p.configured_ = true;
  // The answer to a change drawn already (the size it asked for): the ack goes with a
  // commit of its own, the picture stays.
  if (p.drawn_ && static_cast<int>(width) == p.width_ && static_cast<int>(height) == p.height_) {
    wl_surface_commit(p.surface_);
    p.connection_->flush();
    return;
  }
  p.redraw();
}

void LayerPopup::drawPending() {
  if (surface_ && configured_ && !drawn_) redraw();
}

void LayerPopup::onClosed(void* data, zwlr_layer_surface_v1*) { self(data).close(); }

void LayerPopup::redraw() {
  if (!surface_ || !configured_) return;
  ShmBuffer* buffer = nullptr;
  for (ShmBuffer& b : buffers_) {
    if (b.busy()) continue;
    if (b.width() != layout_.width() || b.height() != layout_.height())
      if (!b.create(connection_->shm(), layout_.width(), layout_.height())) continue;
    buffer = &b;
    break;
  }
  if (!buffer) return;   // both still on the screen: the next release brings no redraw, rare
  cairo_t* cr = cairo_create(buffer->surface());
  layout_.draw(cr);
  cairo_destroy(cr);
  cairo_surface_flush(buffer->surface());
  wl_surface_attach(surface_, buffer->buffer(), 0, 0);
  wl_surface_damage(surface_, 0, 0, layout_.width(), layout_.height());
  buffer->markBusy();
  wl_surface_commit(surface_);
  drawn_ = true;
  connection_->flush();
}

void LayerPopup::pointerAt(int y) {
  pointerY_ = y;
  if (layout_.setLit(pointerInside_ ? layout_.itemAt(y) : -1)) redraw();
}

void LayerPopup::onPointerEnter(void* data, wl_pointer*, uint32_t, wl_surface* surface, wl_fixed_t,
                                wl_fixed_t y) {
  LayerPopup& p = self(data);
  p.pointerInside_ = surface && surface == p.surface_;
  p.pointerAt(wl_fixed_to_int(y));
}

void LayerPopup::onPointerLeave(void* data, wl_pointer*, uint32_t, wl_surface*) {
  LayerPopup& p = self(data);
  p.pointerInside_ = false;
  p.pointerAt(-1);
}

void LayerPopup::onPointerMotion(void* data, wl_pointer*, uint32_t, wl_fixed_t, wl_fixed_t y) {
  LayerPopup& p = self(data);
  if (p.pointerInside_) p.pointerAt(wl_fixed_to_int(y));
}

void LayerPopup::onPointerButton(void* data, wl_pointer*, uint32_t, uint32_t, uint32_t button,
                                 uint32_t state) {
  LayerPopup& p = self(data);
  if (!p.pointerInside_ || button != kLeftButton || state != WL_POINTER_BUTTON_STATE_RELEASED) return;
  const int item = p.layout_.itemAt(p.pointerY_);
  if (item >= 0) p.clicked_ = item;
}

void LayerPopup::onPointerAxis(void*, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) {}

}  // namespace platform::wayland
