// The record first: the platform's headers come before the Windows headers.
#include "platform/win32/win32_backend_state.h"
#include "platform/win32/window_font.h"

namespace platform::win32 {

namespace {

// The calls of Windows 10 (1607 and later) that a program aware of each monitor's DPI uses,
// looked up once: older systems (and Wine, for some) lack them, and then the system DPI
// stands in.
struct DpiCalls {
  UINT(WINAPI* dpiForWindow)(::HWND) = nullptr;
  UINT(WINAPI* dpiForSystem)() = nullptr;
  BOOL(WINAPI* parametersForDpi)(UINT, UINT, PVOID, UINT, UINT) = nullptr;
  HRESULT(WINAPI* dpiForMonitor)(HMONITOR, int, UINT*, UINT*) = nullptr;
  void*(WINAPI* windowContext)(::HWND) = nullptr;
  void*(WINAPI* setThreadContext)(void*) = nullptr;
  BOOL(WINAPI* logicalToPhysical)(::HWND, ::POINT*) = nullptr;
};

template <typename Function>
void lookUp(HMODULE module, const char* name, Function* function) {
  *function = module ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)))
                     : nullptr;
}

const DpiCalls& calls() {
  static const DpiCalls found = [] {
    DpiCalls c;
    HMODULE user = GetModuleHandleW(L"user32.dll");
    lookUp(user, "GetDpiForWindow", &c.dpiForWindow);
    lookUp(user, "GetDpiForSystem", &c.dpiForSystem);
    lookUp(user, "SystemParametersInfoForDpi", &c.parametersForDpi);
    lookUp(user, "GetWindowDpiAwarenessContext", &c.windowContext);
    lookUp(user, "SetThreadDpiAwarenessContext", &c.setThreadContext);
    lookUp(user, "LogicalToPhysicalPointForPerMonitorDPI", &c.logicalToPhysical);
    lookUp(LoadLibraryW(L"shcore.dll"), "GetDpiForMonitor", &c.dpiForMonitor);
    return c;
  }();
  return found;
}

unsigned systemDpi() {
  if (calls().dpiForSystem) return calls().dpiForSystem();
  HDC__* screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? static_cast<unsigned>(dpi) : kDefaultDpi;
}

}  // namespace

::HFONT messageFont(unsigned dpi, bool bold) {
  MessageFonts& made = win32Backend().messageFonts;
  if (dpi == 0) dpi = kDefaultDpi;
  const unsigned key = dpi * 2 + (bold ? 1 : 0);
  if (::HFONT font = made[key]) return font;
  NONCLIENTMETRICSW metrics = {};
  metrics.cbSize = sizeof metrics;
  bool forDpi = calls().parametersForDpi &&
                calls().parametersForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi);
  if (!forDpi) {
    // The system's metrics are for the system DPI: scaled to this one.
    metrics.cbSize = sizeof metrics;
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
      metrics.lfMessageFont.lfHeight = MulDiv(metrics.lfMessageFont.lfHeight,
                                              static_cast<int>(dpi), static_cast<int>(systemDpi()));
    } else {
      metrics.lfMessageFont = {};
      metrics.lfMessageFont.lfHeight = -MulDiv(9, static_cast<int>(dpi), 72);
      lstrcpyW(metrics.lfMessageFont.lfFaceName, L"Segoe UI");
    }
  }
  if (bold) metrics.lfMessageFont.lfWeight = FW_BOLD;
  ::HFONT font = CreateFontIndirectW(&metrics.lfMessageFont);
  if (!font) font = static_cast<::HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  made[key] = font;
  return font;
}

void deleteMessageFonts(MessageFonts& fonts) {
  const ::HGDIOBJ stock = GetStockObject(DEFAULT_GUI_FONT);   // what stands in for a failed one
  for (const auto& made : fonts)
    if (made.second && made.second != stock) DeleteObject(made.second);
  fonts.clear();
}

unsigned dpiOfWindow(::HWND window) {
  if (window && calls().dpiForWindow) {
    const UINT dpi = calls().dpiForWindow(window);
    if (dpi > 0) return dpi;
  }
  return systemDpi();
}

unsigned dpiAt(::POINT point) {
  if (calls().dpiForMonitor) {
    UINT x = 0, y = 0;
    HMONITOR monitor = MonitorFromPoint(point, MONITOR_DEFAULTTONEAREST);
    if (calls().dpiForMonitor(monitor, 0 /* the effective DPI */, &x, &y) == S_OK && y > 0) return y;
  }
  return systemDpi();
}

int scaled(int pixels, unsigned dpi) {
  return MulDiv(pixels, static_cast<int>(dpi ? dpi : kDefaultDpi), static_cast<int>(kDefaultDpi));
}

void* enterDpiContextOf(::HWND window) {
  if (!window || !calls().windowContext || !calls().setThreadContext) return nullptr;
  void* theirs = calls().windowContext(window);
  return theirs ? calls().setThreadContext(theirs) : nullptr;
}

void leaveDpiContext(void* previous) {
  if (previous && calls().setThreadContext) calls().setThreadContext(previous);
}

::POINT physicalPoint(::HWND window, ::POINT point) {
  if (window && calls().logicalToPhysical) calls().logicalToPhysical(window, &point);
  return point;
}

}  // namespace platform::win32
