#include "platform/wayland/wayland_backend.h"

#include "platform/backend_services.h"
#include "platform/wayland/input_method_holder.h"
#include "platform/x11/virtual_keys.h"

#include <cstdio>
#include <cstdlib>

namespace platform::wayland {

bool WaylandBackend::open(char* why, int whySize) {
  if (opened) return true;
  trace = std::getenv("QM_WAYLAND_TRACE") != nullptr;
  if (!connection.open(nullptr, why, whySize)) return false;
  toplevels.bind(connection);
  if (!popup.init(connection)) {
    std::snprintf(why, static_cast<size_t>(whySize),
                  "this Wayland compositor offers no layer shell for the popup");
    connection.close();
    return false;
  }
  if (!engine.start(nullptr, handoff, trace, why, whySize)) {
    connection.close();
    return false;
  }
  if (engine.unavailable()) {
    const char* display = std::getenv("WAYLAND_DISPLAY");
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    inputMethodHolder = findInputMethodHolders(display ? display : "wayland-0", runtime ? runtime : "");
  }
  keymap.loadNames("us");
  connection.roundtrip();
  opened = true;
  return true;
}

void WaylandBackend::close() {
  if (!opened) return;
  opened = false;
  settlePopup();
  engine.stop();
  popup.destroy();
  toplevels.destroy();
  connection.close();
}

bool WaylandBackend::readConnection() {
  if (!connection.dispatchPending()) lost();
  popup.drawPending();
  const bool pointerChanged = popup.followSeatPointer();
  if (trace) tracePopup(pointerChanged);
  const int item = popup.takeClick();
  if (item >= 0) return choosePopupItem(item);
  // The user went to another window: the popup of the one left closes.
  if (openPopupMenu() && toplevels.changes() != focusChanges) return dismissPopup();
  return false;
}

void WaylandBackend::publishTakenKeys(const TakenKeys& keys) {
  takenNow = keys;
  handoff.publishTakenKeys(keys);
  if (!trace) return;
  std::string choosing;
  char name[64];
  for (int i = 0; i < keys.count; ++i)
    if (keys.rows[i].use == KeyUse::ChooseEntry)
      choosing += std::string(" ") + describeTakenKey(keys.rows[i], name, sizeof name);
  std::fprintf(stderr, "quillmate-trace: keys that choose:%s\n", choosing.empty() ? " none" : choosing.c_str());
}

void WaylandBackend::settlePopup() {
  if (!popupClosing) return;
  popupClosing = false;
  publishTakenKeys(keysAfterClose);
  popup.close();
  if (trace) std::fprintf(stderr, "quillmate-trace: popup hidden\n");
}

void WaylandBackend::tracePopup(bool pointerChanged) {
  if (pointerChanged)
    std::fprintf(stderr, "quillmate-trace: pointer %s\n", popup.hasPointer() ? "taken" : "let go");
  if (popup.pointerInside() != pointerInsideTold) {
    pointerInsideTold = popup.pointerInside();
    std::fprintf(stderr, "quillmate-trace: pointer %s the popup\n", pointerInsideTold ? "over" : "off");
  }
  // Drawn once the compositor has configured it, which the program sees only when it has
  // nothing else to do: the popup of every key handed so far is on the screen.
  if (popup.drawn() && !popupDrawnTold) {
    popupDrawnTold = true;
    std::fprintf(stderr, "quillmate-trace: popup drawn after key press %u at %.3f\n", pressesAtPopup,
                 monotonicSeconds() * 1000);
  }
}

void WaylandBackend::lost() {
  if (onLost) onLost();
  std::exit(1);
}

void TypedOutput::commitText(const std::string& utf8) { waylandBackend().engine.commit(utf8); }

void TypedOutput::typeKey(uint16_t scanWord, bool pressed) {
  const unsigned keycode = x11::keycodeOfScanWord(scanWord);
  if (keycode >= kEvdevOffset) waylandBackend().engine.typeKey(keycode - kEvdevOffset, pressed);
}

}  // namespace platform::wayland
