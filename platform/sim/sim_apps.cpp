// Other applications on the simulated desktop: their windows, the keyboard focus, the
// caret, and each application's own key translation of the messages it receives.
#include <cstring>

#include "platform/keyboard_api.h"
#include "platform/messages.h"
#include "platform/sim/sim_backend.h"
#include "platform/sim/sim_state.h"
#include "platform/window_api.h"

namespace platform::sim {

AppWindow* findApp(HWND window) {
  for (AppWindow& a : sim().apps) {
    if (a.handle == window) return &a;
  }
  return nullptr;
}

void runApplications() {
  SimState& s = sim();
  while (!s.appQueue.empty()) {
    PostedMessage m = s.appQueue.front();
    s.appQueue.pop_front();
    AppWindow* app = findApp(m.window);
    if (!app) continue;
    if (m.message == WM_KEYDOWN) {
      // The application translates the key with the keyboard state of this moment.
      WORD chars = 0;
      if (ToAscii(static_cast<UINT>(m.wParam), HIWORD(static_cast<uintptr_t>(m.lParam)), s.keys, &chars, 0) != 1) {
        continue;
      }
      char c = static_cast<char>(chars & 0xFF);
      if (c == 8) {
        if (!app->text.empty()) app->text.pop_back();
      } else {
        app->text += c;
      }
    } else if (m.message == WM_CHAR) {
      char c = static_cast<char>(m.wParam & 0xFF);
      if (c == 8) {
        if (!app->text.empty()) app->text.pop_back();
      } else {
        app->text += c;
      }
    }
  }
}

HWND SimApps::focus() { return sim().focus; }

HWND SimApps::setFocus(HWND window) {
  SimState& s = sim();
  HWND previous = s.focus;
  s.focus = window;
  if (findApp(window)) s.caretOwner = window;
  return previous;
}

bool SimApps::exists(HWND window) { return findApp(window) != nullptr; }

HWND SimApps::parent(HWND window) {
  AppWindow* a = findApp(window);
  return a ? a->parent : 0;
}

namespace {

int copyText(const std::string& text, char* buffer, int size) {
  if (!buffer || size < 1) return 0;
  int n = static_cast<int>(text.size());
  if (n > size - 1) n = size - 1;
  if (n > 0) std::memcpy(buffer, text.data(), size_t(n));
  buffer[n] = 0;
  return n;
}

}  // namespace

int SimApps::title(HWND window, char* buffer, int size) {
  AppWindow* a = findApp(window);
  return copyText(a ? a->title : std::string(), buffer, size);
}

int SimApps::className(HWND window, char* buffer, int size) {
  AppWindow* a = findApp(window);
  return copyText(a ? a->className : std::string(), buffer, size);
}

bool SimApps::caretPos(POINT* point) {
  AppWindow* a = findApp(sim().caretOwner);
  *point = a ? POINT{a->caretX, a->caretY} : POINT{0, 0};
  return a != nullptr;
}

bool SimApps::clientToScreen(HWND window, POINT* point) {
  AppWindow* a = findApp(window);
  if (!a) return false;
  for (; a; a = findApp(a->parent)) {
    point->x += a->x;
    point->y += a->y;
  }
  return true;
}

bool SimApps::post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!findApp(window)) return false;
  sim().appQueue.push_back(PostedMessage{window, message, wParam, lParam});
  return true;
}

void SimApps::setCapture(HWND window) { sim().capture = window; }

bool SimApps::typingIsPrivate() {
  const AppWindow* a = findApp(sim().focus);
  return sim().keyboardGrabbed || (a != nullptr && a->passwordField);
}

}  // namespace platform::sim
