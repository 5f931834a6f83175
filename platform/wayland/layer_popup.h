// File: platform/wayland/layer_popup.h
// The completion popup on a wlroots compositor: a layer surface on the overlay layer,
// anchored to an upper corner of an output at the margins the corner rule gives, that never
// takes the keyboard, drawn into shared memory with popup_layout.h. A click on an item is
// kept for the owner to collect. Owned by the program thread, whose connection it uses;
// one serves every popup of the run. A popup shown again while it is on the screen keeps its
// layer surface: new entries, size and margins go out with the new picture in one commit.
#pragma once

#include "platform/wayland/connection.h"
#include "platform/wayland/popup_layout.h"
#include "platform/wayland/layer_shell_protocol.h"
#include "platform/wayland/shm_buffer.h"

#include <vector>

namespace platform::wayland {

class LayerPopup {
 public:
  LayerPopup() = default;
  ~LayerPopup() { destroy(); }
  LayerPopup(const LayerPopup&) = delete;
  LayerPopup& operator=(const LayerPopup&) = delete;

  // Binds the layer shell (and the seat's pointer, for clicks, whenever the seat has one).
  // False when the compositor offers no layer shell.
  bool init(Connection& connection);
  void destroy();

  // Shows `items` on `output` (nullptr: the compositor's choice), its top edge `top` pixels
  // below the output's top and its left edge `side` pixels right of the output's left edge,
  // or, with `upperRight`, its right edge `side` pixels left of the output's right edge. It
  // is drawn once the compositor has configured it (during a later dispatch).
  void open(const std::vector<PopupItem>& items, wl_output* output, bool upperRight, int side,
            int top);
  // As open(), but a popup on the screen on the same output is changed in place (a layer
  // surface's output is fixed when it is made: on another one it is made anew).
  void show(const std::vector<PopupItem>& items, wl_output* output, bool upperRight, int side,
            int top);
  void close();
  bool isOpen() const { return surface_ != nullptr; }
  // The compositor has configured it and its picture is attached.
  bool drawn() const { return drawn_; }
  const PopupLayout& layout() const { return layout_; }
  // Layer surfaces made so far.
  int surfacesMade() const { return surfacesMade_; }
  // Draws the picture a change left undrawn while both buffers were on the screen. Called
  // after the connection's events (a release among them).
  void drawPending();

  // The item clicked since the last call, -1 for none.
  int takeClick();
  // Takes the seat's pointer when the seat has gained one (a mouse plugged in), lets it go
  // when it has lost it; returns whether it did either. Called after the connection's
  // events.
  bool followSeatPointer();
  bool hasPointer() const { return pointer_ != nullptr; }
  bool pointerInside() const { return pointerInside_; }

 private:
  static void onConfigure(void*, zwlr_layer_surface_v1*, uint32_t, uint32_t, uint32_t);
  static void onClosed(void*, zwlr_layer_surface_v1*);
  static void onPointerEnter(void*, wl_pointer*, uint32_t, wl_surface*, wl_fixed_t, wl_fixed_t);
  static void onPointerLeave(void*, wl_pointer*, uint32_t, wl_surface*);
  static void onPointerMotion(void*, wl_pointer*, uint32_t, wl_fixed_t, wl_fixed_t);
  static void onPointerButton(void*, wl_pointer*, uint32_t, uint32_t, uint32_t, uint32_t);
  static void onPointerAxis(void*, wl_pointer*, uint32_t, uint32_t, wl_fixed_t);
  void redraw();
  void pointerAt(int y);
  void place(bool upperRight, int side, int top);

  Connection* connection_ = nullptr;
  zwlr_layer_shell_v1* shell_ = nullptr;
  wl_pointer* pointer_ = nullptr;
  wl_surface* surface_ = nullptr;
  zwlr_layer_surface_v1* layer_ = nullptr;
  wl_output* output_ = nullptr;   // the surface's (nullptr: the compositor's choice)
  // What the surface was last told: its size and where it stands.
  int width_ = 0, height_ = 0;
  bool placed_ = false;
  bool upperRight_ = false;
  int side_ = 0, top_ = 0;
  int surfacesMade_ = 0;
  // Two, so that a change while the compositor still reads one draws into the other.
  ShmBuffer buffers_[2];
  PopupLayout layout_;
  bool configured_ = false;
  bool drawn_ = false;
  bool pointerInside_ = false;
  int pointerY_ = -1;
  int clicked_ = -1;
};

}  // namespace platform::wayland
