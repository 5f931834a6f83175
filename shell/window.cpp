#include "shell/window.h"

#include "platform/platform.h"

namespace qm {

platform::LRESULT QUILLWNDPROC(platform::HWND window, platform::UINT message,
                               platform::WPARAM wParam, platform::LPARAM lParam) {
  using namespace platform;
  auto* object = reinterpret_cast<Window*>(GetWindowLong(window, 0));
  if (object != nullptr) return object->windowProc(message, wParam, lParam);
  if (message == WM_CREATE && lParam != 0) {
    const auto* create = reinterpret_cast<const CREATESTRUCT*>(lParam);
    object = static_cast<Window*>(create->lpCreateParams);
    if (object != nullptr) {
      SetWindowLong(window, 0, reinterpret_cast<LONG_PTR>(object));
      object->handle = window;
      return object->windowProc(message, wParam, lParam);
    }
  }
  return DefWindowProc(window, message, wParam, lParam);
}

}  // namespace qm
