// Our own windows on Windows, each a native window that shows the core's model: the main
// window (menu bar rebuilt from the core's menu, the status text drawn from its paint
// record), the popup (topmost, never activated, chosen by a click), message boxes (never
// activated, so the application keeps the focus). Dialogs are in dialog_window.cpp.
#include "platform/backend_services.h"
#include "platform/win32/dialog_window.h"
#include "platform/win32/desktop.h"
#include "platform/win32/own_windows.h"
#include "platform/win32/session_end.h"
#include "platform/win32/win32_backend.h"
#include "platform/win32/native.h"

#include "os/win32/wide_text.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

namespace platform::win32 {

namespace {

using os::win32::wideOf;

HFONT windowFont() { return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }

::HINSTANCE instance() { return GetModuleHandleW(nullptr); }

HWND coreHandleOf(::HWND native) {
  return windowFromId(static_cast<uintptr_t>(GetWindowLongPtrW(native, GWLP_USERDATA)));
}

// --- The main window ---

// Fills the native menu `native` with the items of the core's `menu`, submenus included.
void fillMenu(HMENU__* native, platform::HMENU menu) {
  MenuItemView item;
  for (int position = 0; menuItemView(menu, position, &item); ++position) {
    const char* text = item.text ? item.text : "";
    if (item.flags & MF_SEPARATOR) {
      AppendMenuW(native, MF_SEPARATOR, 0, nullptr);
    } else if (item.flags & MF_POPUP) {
      HMENU__* sub = CreatePopupMenu();
      if (item.submenu) fillMenu(sub, item.submenu);
      AppendMenuW(native, MF_POPUP | (item.flags & (MF_GRAYED | MF_DISABLED)),
                  reinterpret_cast<UINT_PTR>(sub), wideOf(text).c_str());
    } else {
      AppendMenuW(native, MF_STRING | (item.flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED)),
                  item.id, wideOf(text).c_str());
    }
  }
}

HMENU__* nativeMenuOf(platform::HMENU menu) {
  if (!menu) return nullptr;
  HMENU__* native = CreateMenu();
  fillMenu(native, menu);
  return native;
}

LRESULT CALLBACK mainProc(::HWND native, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND window = coreHandleOf(native);
  switch (message) {
    case WM_COMMAND:
      if (lParam == 0 && HIWORD(wParam) == 0) clickMenuCommand(window, LOWORD(wParam));
      return 0;
    case WM_CLOSE:
      clickClose(window);
      return 0;
    case WM_SIZE:
      if (window) windowResized(window, LOWORD(lParam), HIWORD(lParam));
      return 0;
    case WM_MOVE:
      if (window) windowMoved(window, static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
      return 0;
    case WM_QUERYENDSESSION:
      return programAllowsSessionEnd() ? TRUE : FALSE;
    case WM_ENDSESSION:
      tellProgramSessionEnds(wParam != 0);
      if (wParam) {
        // Windows ends the process once we answer; we end it ourselves.
        ReplyMessage(0);
        std::exit(0);   // the exit handlers let go of the desktop
      }
      return 0;
    case WM_PAINT: {
      ::PAINTSTRUCT paint;
      HDC__* dc = BeginPaint(native, &paint);
      ::RECT client;
      GetClientRect(native, &client);
      FillRect(dc, &client, reinterpret_cast<HBRUSH__*>(COLOR_WINDOW + 1));
      SelectObject(dc, windowFont());
      SetBkMode(dc, TRANSPARENT);
      if (const PaintRecord* record = paintRecord(window)) {
        for (int i = 0; i < record->count; ++i) {
          const PaintedText& t = record->texts[i];
          ::RECT r = {t.rect.left, t.rect.top, t.rect.right, t.rect.bottom};
          const std::wstring text = wideOf(t.text, t.length);
          DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, t.format);
        }
      }
      EndPaint(native, &paint);
      return 0;
    }
  }
  return DefWindowProcW(native, message, wParam, lParam);
}

// --- The popup ---

struct Popup {
  ::HWND native = nullptr;
  std::vector<std::string> items;
  std::vector<bool> separators;
  int rowHeight = 16;
} popup;

LRESULT CALLBACK popupProc(::HWND native, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    case WM_LBUTTONDOWN:
      choosePopupItem(static_cast<short>(HIWORD(lParam)) / popup.rowHeight);
      return 0;
    case WM_PAINT: {
      ::PAINTSTRUCT paint;
      HDC__* dc = BeginPaint(native, &paint);
      ::RECT client;
      GetClientRect(native, &client);
      FillRect(dc, &client, reinterpret_cast<HBRUSH__*>(COLOR_MENU + 1));
      SelectObject(dc, windowFont());
      SetBkMode(dc, TRANSPARENT);
      for (size_t i = 0; i < popup.items.size(); ++i) {
        ::RECT row = {client.left + 6, static_cast<LONG>(i) * popup.rowHeight, client.right - 6,
                      static_cast<LONG>(i + 1) * popup.rowHeight};
        if (popup.separators[i]) {
          ::RECT line = {row.left, (row.top + row.bottom) / 2, row.right, (row.top + row.bottom) / 2 + 1};
          FillRect(dc, &line, reinterpret_cast<HBRUSH__*>(COLOR_GRAYTEXT + 1));
        } else {
          const std::wstring text = wideOf(popup.items[i]);
          DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &row,
                    DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_EXPANDTABS);
        }
      }
      EndPaint(native, &paint);
      return 0;
    }
  }
  return DefWindowProcW(native, message, wParam, lParam);
}

// --- Message boxes ---

struct BoxWindow {
  int box;
  ::HWND native;
  std::string text;
  bool informs;
};
std::vector<BoxWindow*> boxes;

struct BoxButton {
  int id;
  const wchar_t* label;
};

LRESULT CALLBACK boxProc(::HWND native, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* box = reinterpret_cast<BoxWindow*>(GetWindowLongPtrW(native, GWLP_USERDATA));
  switch (message) {
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    case WM_COMMAND:
      if (box) answerMessageBox(box->box, LOWORD(wParam));
      return 0;
    case WM_CLOSE:
      if (box) answerMessageBox(box->box, IDCANCEL) || answerMessageBox(box->box, IDOK);
      return 0;
    case WM_PAINT: {
      ::PAINTSTRUCT paint;
      HDC__* dc = BeginPaint(native, &paint);
      if (box) {
        SelectObject(dc, windowFont());
        SetBkMode(dc, TRANSPARENT);
        int left = 12;
        if (box->informs) {
          DrawIcon(dc, 12, 12, LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_INFORMATION)));
          left = 56;
        }
        ::RECT client;
        GetClientRect(native, &client);
        ::RECT r = {left, 14, client.right - 12, client.bottom - 44};
        const std::wstring text = wideOf(box->text);
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_WORDBREAK | DT_NOPREFIX);
      }
      EndPaint(native, &paint);
      return 0;
    }
  }
  return DefWindowProcW(native, message, wParam, lParam);
}

void registerClasses() {
  static bool done = false;
  if (done) return;
  done = true;
  WNDCLASSEXW c = {};
  c.cbSize = sizeof c;
  c.hInstance = instance();
  c.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  c.hIcon = LoadIconW(instance(), L"qm");
  c.hIconSm = static_cast<::HICON>(LoadImageW(instance(), L"qm", IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                            GetSystemMetrics(SM_CYSMICON), 0));
  c.hbrBackground = reinterpret_cast<HBRUSH__*>(COLOR_WINDOW + 1);
  c.lpfnWndProc = mainProc;
  c.lpszClassName = L"QuillmateMain";
  RegisterClassExW(&c);
  c.lpfnWndProc = popupProc;
  c.style = CS_DROPSHADOW;
  c.lpszClassName = L"QuillmatePopup";
  RegisterClassExW(&c);
  c.style = 0;
  c.hbrBackground = reinterpret_cast<HBRUSH__*>(COLOR_BTNFACE + 1);
  c.lpfnWndProc = boxProc;
  c.lpszClassName = L"QuillmateBox";
  RegisterClassExW(&c);
  registerDialogClass();
}

::HWND mainNative(HWND window) { return static_cast<::HWND>(nativeOfOwn(window)); }

// The mark of a data directory on our main window: a hash of its name, the same for every
// spelling Windows treats as one (case, separators).
const wchar_t* const kInstanceProperty = L"QuillmateDataDirectory";
std::string instanceDirectory;

HANDLE instanceMark(const std::string& directory) {
  uint32_t hash = 2166136261u;
  for (char c : directory) {
    char folded = c == '/' ? '\\' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    hash = (hash ^ static_cast<unsigned char>(folded)) * 16777619u;
  }
  return reinterpret_cast<HANDLE>(static_cast<uintptr_t>(hash | 1));
}

}  // namespace

void setInstanceDirectory(const std::string& dataDirectory) {
  instanceDirectory = dataDirectory;
  if (::HWND native = mainNative(mainWindow()))
    SetPropW(native, kInstanceProperty, instanceMark(instanceDirectory));
}

bool activateInstance(const std::string& dataDirectory) {
  const HANDLE mark = instanceMark(dataDirectory);
  for (::HWND w = FindWindowExW(nullptr, nullptr, L"QuillmateMain", nullptr); w;
       w = FindWindowExW(nullptr, w, L"QuillmateMain", nullptr)) {
    if (GetPropW(w, kInstanceProperty) != mark) continue;
    if (IsIconic(w)) ShowWindow(w, SW_RESTORE);
    SetForegroundWindow(w);
    return true;
  }
  return false;
}

// The primary monitor, where our main window opens.
SIZE Win32Presentation::screenSize() {
  return SIZE{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

RECT Win32Presentation::monitorAt(POINT point) {
  MONITORINFO monitor = {};
  monitor.cbSize = sizeof monitor;
  if (!GetMonitorInfoW(MonitorFromPoint(::POINT{point.x, point.y}, MONITOR_DEFAULTTONEAREST), &monitor))
    return RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  const ::RECT& r = monitor.rcMonitor;
  return RECT{r.left, r.top, r.right, r.bottom};
}

SIZE Win32Presentation::textExtent(const char* text, int length) {
  HDC__* dc = GetDC(nullptr);
  ::HGDIOBJ old = SelectObject(dc, windowFont());
  ::SIZE size = {0, 0};
  TEXTMETRICW metrics;
  GetTextMetricsW(dc, &metrics);
  if (length > 0) {
    const std::wstring wide = wideOf(text, length);
    GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
  }
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return SIZE{size.cx, static_cast<int>(metrics.tmHeight)};
}

void Win32Presentation::windowCreated(HWND window) {
  registerClasses();
  if (mainNative(window)) return;
  WindowView view;
  if (!windowView(window, &view)) return;
  ::HWND native = CreateWindowExW(0, L"QuillmateMain", L"", WS_OVERLAPPEDWINDOW,
                                  view.x, view.y, view.cx, view.cy, nullptr, nullptr,
                                  instance(), nullptr);
  if (!native) return;
  SetWindowLongPtrW(native, GWLP_USERDATA, static_cast<LONG_PTR>(windowId(window)));
  registerOwnWindow(window, native);
  if (!instanceDirectory.empty()) SetPropW(native, kInstanceProperty, instanceMark(instanceDirectory));
  windowChanged(window);
}

void Win32Presentation::windowChanged(HWND window) {
  ::HWND native = mainNative(window);
  WindowView view;
  if (!native || !windowView(window, &view)) return;
  SetWindowTextW(native, wideOf(view.text ? view.text : "").c_str());
  EnableWindow(native, view.enabled);
  HMENU__* old = GetMenu(native);
  SetMenu(native, nativeMenuOf(view.menu));
  if (old) DestroyMenu(old);
  if (view.visible != (IsWindowVisible(native) != 0)) ShowWindow(native, view.visible ? SW_SHOW : SW_HIDE);
}

void Win32Presentation::windowPainted(HWND window) {
  if (::HWND native = mainNative(window)) InvalidateRect(native, nullptr, TRUE);
}

void Win32Presentation::windowDestroyed(HWND window) {
  ::HWND native = mainNative(window);
  if (!native) return;
  unregisterOwnWindow(native);
  SetWindowLongPtrW(native, GWLP_USERDATA, 0);
  DestroyWindow(native);
}

void Win32Presentation::popupOpened(HMENU menu, int x, int y, UINT, HWND) {
  registerClasses();
  popup.items.clear();
  popup.separators.clear();
  MenuItemView item;
  int width = 0;
  for (int position = 0; menuItemView(menu, position, &item); ++position) {
    const bool separator = (item.flags & MF_SEPARATOR) != 0;
    popup.items.push_back(item.text && !separator ? item.text : "");
    popup.separators.push_back(separator);
    SIZE extent = textExtent(popup.items.back().c_str(), static_cast<int>(popup.items.back().size()));
    if (extent.cx > width) width = extent.cx;
    popup.rowHeight = extent.cy + 4;
  }
  width += 12;
  int height = popup.rowHeight * static_cast<int>(popup.items.size()) + 2;
  // Wholly on the monitor the corner asked for lies on.
  ::POINT corner = {x, y};
  MONITORINFO monitor = {};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromPoint(corner, MONITOR_DEFAULTTONEAREST), &monitor);
  const ::RECT& area = monitor.rcWork;
  if (x + width > area.right) x = area.right - width;
  if (y + height > area.bottom) y = area.bottom - height;
  if (x < area.left) x = area.left;
  if (y < area.top) y = area.top;
  if (!popup.native) {
    popup.native = CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW,
                                   L"QuillmatePopup", L"", WS_POPUP | WS_BORDER, x, y, width,
                                   height, nullptr, nullptr, instance(), nullptr);
  }
  ::HWND topmost = reinterpret_cast<::HWND>(static_cast<intptr_t>(-1));   // HWND_TOPMOST
  SetWindowPos(popup.native, topmost, x, y, width, height,
               SWP_NOACTIVATE | SWP_SHOWWINDOW);
  InvalidateRect(popup.native, nullptr, TRUE);
}

void Win32Presentation::popupClosed() {
  if (popup.native) ShowWindow(popup.native, SW_HIDE);
}

void Win32Presentation::messageBoxOpened(int box, HWND, const char* text, const char* caption,
                                         UINT style) {
  registerClasses();
  auto* b = new BoxWindow{box, nullptr, text ? text : "", (style & 0xF0) == MB_ICONINFORMATION};
  static const BoxButton kOk[] = {{IDOK, L"OK"}};
  static const BoxButton kOkCancel[] = {{IDOK, L"OK"}, {IDCANCEL, L"Cancel"}};
  static const BoxButton kYesNoCancel[] = {{IDYES, L"&Yes"}, {IDNO, L"&No"}, {IDCANCEL, L"Cancel"}};
  static const BoxButton kYesNo[] = {{IDYES, L"&Yes"}, {IDNO, L"&No"}};
  const BoxButton* buttons = kOk;
  int count = 1;
  switch (style & 0xF) {
    case MB_OKCANCEL: buttons = kOkCancel; count = 2; break;
    case MB_YESNOCANCEL: buttons = kYesNoCancel; count = 3; break;
    case MB_YESNO: buttons = kYesNo; count = 2; break;
  }
  // Sized to the text, wrapped at 360 pixels.
  HDC__* dc = GetDC(nullptr);
  ::HGDIOBJ old = SelectObject(dc, windowFont());
  ::RECT measure = {0, 0, 360, 0};
  const std::wstring wide = wideOf(b->text);
  DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &measure,
            DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  const int left = b->informs ? 56 : 12;
  int clientWidth = std::max<int>(left + measure.right + 12, count * 88 + 12);
  int clientHeight = std::max<int>(measure.bottom, 32) + 14 + 50;
  ::RECT frame = {0, 0, clientWidth, clientHeight};
  const ::DWORD frameStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
  AdjustWindowRectEx(&frame, frameStyle, FALSE, WS_EX_DLGMODALFRAME);
  const int w = frame.right - frame.left, h = frame.bottom - frame.top;
  SIZE screen = screenSize();
  b->native = CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOACTIVATE | WS_EX_DLGMODALFRAME,
                              L"QuillmateBox", wideOf(caption ? caption : "").c_str(), frameStyle,
                              (screen.cx - w) / 2, (screen.cy - h) / 2, w, h, nullptr, nullptr,
                              instance(), nullptr);
  SetWindowLongPtrW(b->native, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(b));
  for (int i = 0; i < count; ++i) {
    ::HWND button = CreateWindowExW(0, L"BUTTON", buttons[i].label,
                                    WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == 0 ? BS_DEFPUSHBUTTON : 0),
                                    clientWidth - (count - i) * 88, clientHeight - 36, 80, 26,
                                    b->native, reinterpret_cast<HMENU__*>(static_cast<INT_PTR>(buttons[i].id)),
                                    instance(), nullptr);
    SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(windowFont()), FALSE);
  }
  boxes.push_back(b);
  ShowWindow(b->native, SW_SHOWNOACTIVATE);
}

void Win32Presentation::messageBoxClosed(int box) {
  for (size_t i = 0; i < boxes.size(); ++i) {
    if (boxes[i]->box != box) continue;
    DestroyWindow(boxes[i]->native);
    delete boxes[i];
    boxes.erase(boxes.begin() + static_cast<long>(i));
    return;
  }
}

void Win32Presentation::dialogOpened(HWND dialog) {
  registerClasses();
  openDialogWindow(dialog);
}

void Win32Presentation::dialogChanged(HWND dialog, HWND control) {
  syncDialogWindow(dialog, control);
}

void Win32Presentation::dialogClosed(HWND dialog, int) { closeDialogWindow(dialog); }

void Win32Presentation::beep(UINT type) { MessageBeep(type); }

}  // namespace platform::win32
