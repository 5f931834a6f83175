#include "platform/x11/x11_backend.h"

#include "platform/x11/screen_scale.h"

#include <cmath>

namespace platform::x11 {

Desktop& desktop() { return *x11Backend().desktop; }
X11AppWindows& appWindows() { return x11Backend().appWindows; }
X11Presentation& presentation() { return x11Backend().presentation; }

double screenScale() { return x11Backend().screenScale; }

int scaled(int pixels) {
  const int result = static_cast<int>(std::lround(pixels * x11Backend().screenScale));
  return pixels > 0 && result < 1 ? 1 : result;
}

void closeX11Backend(X11Backend& bd) {
  if (bd.connectionLost) {
    bd.desktop->close();
    return;
  }
  // Our windows first: the popup's grabs and the keys held go with the desktop after them.
  bd.presentation.closeWindows();
  bd.desktop->close();
  endQuitWatch(bd.quitWatch);
  bd = X11Backend{};
}

}  // namespace platform::x11
