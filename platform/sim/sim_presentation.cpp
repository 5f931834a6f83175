// What the program shows on the simulated desktop: nothing is drawn, everything is recorded.
#include <algorithm>
#include <cstring>

#include "platform/backend_services.h"
#include "platform/monitor_geometry.h"
#include "platform/sim/sim_backend.h"
#include "platform/sim/sim_state.h"
#include "platform/system_api.h"

namespace platform::sim {

namespace {

std::string joinedPaint(HWND window) {
  const PaintRecord* paint = paintRecord(window);
  std::string text;
  if (!paint) return text;
  for (int i = 0; i < paint->count; ++i) text.append(paint->texts[i].text, size_t(paint->texts[i].length));
  return text;
}

}  // namespace

void refreshDialogRecord(size_t record, HWND dialog) {
  DialogRecord& r = sim().dialogs[record];
  WindowView view;
  if (windowView(dialog, &view)) r.caption = view.text;
  r.controls.clear();
  for (int i = 0, n = dialogControlCount(dialog); i < n; ++i) {
    ControlView c;
    if (!controlView(dialogControlAt(dialog, i), &c)) continue;
    ControlRecord cr{c.id, c.text, c.enabled, c.checked, {}, c.selection};
    for (int k = 0; k < c.itemCount; ++k) cr.items.push_back(listItem(c.handle, k));
    r.controls.push_back(std::move(cr));
  }
}

SIZE SimPresentation::screenSize() {
  const SimState& s = sim();
  if (s.monitors.empty()) return s.screen;
  const RECT& first = s.monitors.front();
  return SIZE{first.right - first.left, first.bottom - first.top};
}

RECT SimPresentation::monitorAt(POINT point) {
  const SimState& s = sim();
  if (s.monitors.empty()) return RECT{0, 0, s.screen.cx, s.screen.cy};
  return nearestMonitor(s.monitors.data(), static_cast<int>(s.monitors.size()), point);
}

SIZE SimPresentation::textExtent(const char*, int length) {
  return SIZE{kCharWidth * (length < 0 ? 0 : length), kCharHeight};
}

void SimPresentation::windowCreated(HWND) {}
void SimPresentation::windowChanged(HWND) {}

void SimPresentation::windowPainted(HWND window) {
  if (window == mainWindow()) sim().status = joinedPaint(window);
}

void SimPresentation::windowDestroyed(HWND) {}

void SimPresentation::popupOpened(HMENU menu, int x, int y, UINT flags, HWND) {
  SimState& s = sim();
  PopupRecord record{{}, x, y, flags, x, y, true, -1, s.takenKeys};
  size_t widest = 0;
  MenuItemView item;
  for (int i = 0; menuItemView(menu, i, &item); ++i) {
    record.items.push_back(PopupItemRecord{item.text, item.id, item.flags});
    widest = std::max(widest, std::strlen(item.text));
  }
  // Placement: the menu is as wide as its widest item plus margins, one line per item.
  int width = static_cast<int>(widest) * kCharWidth + 2 * kCharWidth;
  int height = static_cast<int>(record.items.size()) * kCharHeight + 4;
  const RECT area = popupArea(x, y, flags);
  record.placedX = std::max(area.left, std::min(x, area.right - width));
  record.placedY = std::max(area.top, std::min(y, area.bottom - height));
  s.popups.push_back(std::move(record));
  s.openPopup = static_cast<int>(s.popups.size() - 1);
  s.popupFocus = s.focus;
}

void SimPresentation::popupClosed() {
  SimState& s = sim();
  if (s.openPopup >= 0) s.popups[size_t(s.openPopup)].open = false;
  s.openPopup = -1;
}

void SimPresentation::messageBoxOpened(int box, HWND, const char* text, const char* caption,
                                       UINT style) {
  SimState& s = sim();
  s.boxes.push_back(MessageBoxRecord{text, caption, style, 0});
  OpenBox open{box, s.boxes.size() - 1, false, Answer::Ok, false};
  if (!s.answers.empty()) {
    Answer answer = s.answers.front();
    s.answers.pop_front();
    open.held = answer == Answer::Later;
    open.queued = !open.held;
    open.answer = answer;
  }
  s.openBoxes.push_back(open);
}

void SimPresentation::messageBoxClosed(int box) {
  auto& open = sim().openBoxes;
  for (size_t i = open.size(); i-- > 0;) {
    if (open[i].box == box) {
      open.erase(open.begin() + static_cast<long>(i));
      break;
    }
  }
}

void SimPresentation::dialogOpened(HWND dialog) {
  SimState& s = sim();
  const DialogTemplate* t = dialogTemplateOf(dialog);
  std::string name = t && t->name ? t->name : "";
  DialogRecord record;
  record.name = name;
  record.open = true;
  record.result = 0;
  s.dialogs.push_back(std::move(record));
  OpenDialog open{dialog, s.dialogs.size() - 1, {}, 0, false};
  for (size_t i = 0; i < s.pendingDialogs.size(); ++i) {
    if (lstrcmpi(s.pendingDialogs[i].name.c_str(), name.c_str()) == 0) {
      open.actions = std::move(s.pendingDialogs[i].actions);
      s.pendingDialogs.erase(s.pendingDialogs.begin() + static_cast<long>(i));
      break;
    }
  }
  refreshDialogRecord(open.record, dialog);
  s.openDialogs.push_back(std::move(open));
}

void SimPresentation::dialogChanged(HWND, HWND) {}

void SimPresentation::dialogClosed(HWND dialog, int result) {
  auto& open = sim().openDialogs;
  for (size_t i = open.size(); i-- > 0;) {
    if (open[i].dialog != dialog) continue;
    refreshDialogRecord(open[i].record, dialog);
    DialogRecord& r = sim().dialogs[open[i].record];
    r.open = false;
    r.result = result;
    open.erase(open.begin() + static_cast<long>(i));
    break;
  }
}

void SimPresentation::beep(UINT) { ++sim().beeps; }

}  // namespace platform::sim
