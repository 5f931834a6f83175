#include "platform/win32/own_windows.h"

#include "platform/win32/win32_backend_state.h"
#include "platform/win32/native.h"

#include <vector>

namespace platform::win32 {

void registerOwnWindow(HWND handle, void* native) {
  unregisterOwnWindow(native);
  win32Backend().ownWindows.push_back({handle, native});
}

void unregisterOwnWindow(void* native) {
  std::vector<OwnWindow>& ownWindows = win32Backend().ownWindows;
  for (size_t i = 0; i < ownWindows.size(); ++i) {
    if (ownWindows[i].native != native) continue;
    ownWindows.erase(ownWindows.begin() + static_cast<long>(i));
    return;
  }
}

void* nativeOfOwn(HWND handle) {
  for (const OwnWindow& w : win32Backend().ownWindows)
    if (w.handle == handle && handle) return w.native;
  return nullptr;
}

HWND ownHandleOf(void* native) {
  for (const OwnWindow& w : win32Backend().ownWindows)
    if (w.native == native) return w.handle;
  return 0;
}

bool isOwnNative(void* native) {
  ::DWORD process = 0;
  GetWindowThreadProcessId(static_cast<::HWND>(native), &process);
  return native && process == GetCurrentProcessId();
}

}  // namespace platform::win32
