// The backend's Presentation: our own windows are the X11 backend's FLTK windows on
// XWayland; the popup is the layer surface of layer_popup.h, in the corner the program asks
// for, on the output that holds that corner; sizes come from the compositor's outputs.
#include "platform/backend_services.h"
#include "platform/monitor_geometry.h"
#include "platform/styles.h"
#include "platform/wayland/wayland_backend.h"
#include "platform/x11/window_font.h"
#include "platform/x11/x11_presentation.h"

#include <cstdio>
#include <vector>

namespace platform::wayland {

namespace {

std::vector<RECT> outputRects() {
  std::vector<RECT> rects;
  for (const Output& o : waylandBackend().connection.outputs())
    rects.push_back(RECT{o.x, o.y, o.x + o.width(), o.y + o.height()});
  return rects;
}

const Output* outputAt(const RECT& rect) {
  for (const Output& o : waylandBackend().connection.outputs())
    if (o.x == rect.left && o.y == rect.top) return &o;
  return nullptr;
}

}  // namespace

SIZE WaylandPresentation::screenSize() {
  POINT caret{0, 0};
  backend().apps.caretPos(&caret);
  backend().apps.clientToScreen(backend().apps.focus(), &caret);
  const RECT m = monitorAt(caret);
  return SIZE{m.right - m.left, m.bottom - m.top};
}

RECT WaylandPresentation::monitorAt(POINT point) {
  const std::vector<RECT> rects = outputRects();
  if (rects.empty()) return x11::presentation().monitorAt(point);
  return nearestMonitor(rects.data(), static_cast<int>(rects.size()), point);
}

SIZE WaylandPresentation::textExtent(const char* text, int length) {
  return x11::presentation().textExtent(text, length);
}

void WaylandPresentation::windowCreated(HWND window) { x11::presentation().windowCreated(window); }
void WaylandPresentation::windowChanged(HWND window) { x11::presentation().windowChanged(window); }
void WaylandPresentation::windowPainted(HWND window) { x11::presentation().windowPainted(window); }
void WaylandPresentation::windowDestroyed(HWND window) { x11::presentation().windowDestroyed(window); }

void WaylandPresentation::popupOpened(HMENU menu, int x, int y, UINT flags, HWND) {
  WaylandBackend& b = waylandBackend();
  std::vector<PopupItem> items;
  MenuItemView view;
  char label[256];
  for (int position = 0; menuItemView(menu, position, &view); ++position) {
    PopupItem item;
    item.separator = (view.flags & MF_SEPARATOR) != 0;
    item.enabled = !(view.flags & (MF_GRAYED | MF_DISABLED));
    item.heading = !item.separator && (view.flags & MF_DEFAULT) != 0;
    item.text = x11::plainLabel(view.text, label, sizeof label);
    items.push_back(item);
  }
  const bool upperRight = flags == 1;
  const RECT area = popupArea(x, y, flags);
  const Output* output = outputAt(area);
  const int side = upperRight ? area.right - x : x - area.left;
  const int top = y - area.top;
  b.focusChanges = b.toplevels.changes();
  // A popup closed since the program last waited is still on the screen: it is changed in
  // place, and the table handed over for the open one (just before) stands.
  b.popupClosing = false;
  const int surfaces = b.popup.surfacesMade();
  b.popup.show(items, output ? output->output : nullptr, upperRight, side < 0 ? 0 : side,
               top < 0 ? 0 : top);
  if (b.trace && b.popup.surfacesMade() != surfaces)
    std::fprintf(stderr, "quillmate-trace: layer surface created %d\n", b.popup.surfacesMade());
  if (b.trace)
    std::fprintf(stderr, "quillmate-trace: popup shown %s %d %d %dx%d\n",
                 upperRight ? "upper-right" : "upper-left", upperRight ? area.right - side : area.left + side,
                 area.top + top, b.popup.layout().width(), b.popup.layout().height());
  b.pressesAtPopup = b.pressesDelivered;
  b.popupDrawnTold = false;
}

// Carried out when the program next waits (settlePopup), unless it opens the popup again
// before. Meanwhile the keys that select stay taken and those that choose go, unless the
// program hands over another table.
void WaylandPresentation::popupClosed() {
  WaylandBackend& b = waylandBackend();
  if (!b.popup.isOpen()) return;
  b.settlePopup();
  b.popupClosing = true;
  b.keysAfterClose = {};
  for (int i = 0; i < b.takenNow.count; ++i)
    if (b.takenNow.rows[i].use != KeyUse::ChooseEntry)
      b.keysAfterClose.rows[b.keysAfterClose.count++] = b.takenNow.rows[i];
}

void WaylandPresentation::messageBoxOpened(int box, HWND owner, const char* text,
                                           const char* caption, UINT style) {
  x11::presentation().messageBoxOpened(box, owner, text, caption, style);
}
void WaylandPresentation::messageBoxClosed(int box) { x11::presentation().messageBoxClosed(box); }
void WaylandPresentation::dialogOpened(HWND dialog) { x11::presentation().dialogOpened(dialog); }
void WaylandPresentation::dialogChanged(HWND dialog, HWND control) {
  x11::presentation().dialogChanged(dialog, control);
}
void WaylandPresentation::dialogClosed(HWND dialog, int result) {
  x11::presentation().dialogClosed(dialog, result);
}
void WaylandPresentation::beep(UINT type) { x11::presentation().beep(type); }

}  // namespace platform::wayland
