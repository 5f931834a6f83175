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
#include "platform/win32/win32_backend_state.h"
#include "platform/win32/window_font.h"
#include "platform/win32/native.h"
#include "platform/win32/presentation_state.h"

#include "os/win32/wide_text.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

namespace platform::win32 {

struct BoxWindow {
  int box;
  ::HWND native;
  std::string text;
  bool informs;
  unsigned dpi;
  int defaultButton;   // what Enter answers
  bool cancels;        // whether Escape answers (a box with Cancel, or OK alone)
};

namespace {

using os::win32::wideOf;

// The main window's font: the message font at the DPI of the monitor it is on.
::HFONT windowFont() {
  return messageFont(dpiOfWindow(static_cast<::HWND>(nativeOfOwn(mainWindow()))));
}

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

// The band of the desktop's notices (presentation_state.h).
constexpr int kBandPadding = 6;

void layOutBand(::HWND native) {
  NoticeBand& band = win32Backend().band;
  band.height = 0;
  if (band.text.empty() || !native) return;
  ::RECT client;
  GetClientRect(native, &client);
  const unsigned dpi = dpiOfWindow(native);
  const int padding = scaled(kBandPadding, dpi);
  HDC__* dc = GetDC(native);
  ::HGDIOBJ old = SelectObject(dc, windowFont());
  ::RECT measure = {0, 0, client.right - 2 * padding, 0};
  DrawTextW(dc, band.text.c_str(), static_cast<int>(band.text.size()), &measure,
            DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
  SelectObject(dc, old);
  ReleaseDC(native, dc);
  band.height = std::min<int>(measure.bottom + 2 * padding, client.bottom / 2);
  if (!band.label) {
    band.label = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 0,
                                 0, 0, 0, native, nullptr, GetModuleHandleW(nullptr), nullptr);
  }
  SetWindowTextW(band.label, band.text.c_str());
  SendMessageW(band.label, WM_SETFONT, reinterpret_cast<WPARAM>(windowFont()), FALSE);
  SetWindowPos(band.label, nullptr, padding, padding, client.right - 2 * padding,
               band.height - 2 * padding, SWP_NOZORDER | SWP_NOACTIVATE);
}

void paintBand(HDC__* dc, const ::RECT& client) {
  const NoticeBand& band = win32Backend().band;
  if (band.height == 0) return;
  ::RECT area = {0, 0, client.right, band.height};
  FillRect(dc, &area, reinterpret_cast<HBRUSH__*>(COLOR_INFOBK + 1));
}

// The program's own client area: below the band.
void tellClientSize(HWND window, ::HWND native) {
  ::RECT client;
  GetClientRect(native, &client);
  windowResized(window, client.right, std::max<int>(client.bottom - win32Backend().band.height, 0));
}

// What a test run may ask of the program (QM_WIN32_TEST_COMMANDS set): to block the
// program's thread for 1.5 s, as a long save or harvest would; to lose the keyboard hook
// as Windows removes it; to have the hook answer its next key 2 s late, so that Windows
// removes it. 0 for each without that variable.
UINT testMessage(const wchar_t* name) {
  if (GetEnvironmentVariableW(L"QM_WIN32_TEST_COMMANDS", nullptr, 0) == 0) return 0;
  return RegisterWindowMessageW(name);
}
UINT testBlockMessage() {
  static const UINT message = testMessage(L"QuillmateTestBlockProgram");
  return message;
}
UINT testDropHookMessage() {
  static const UINT message = testMessage(L"QuillmateTestDropHook");
  return message;
}
UINT testStallHookMessage() {
  static const UINT message = testMessage(L"QuillmateTestStallHook");
  return message;
}

// What another program (the uninstaller, an installer replacing the program) sends to ask
// Quillmate to end, as at the end of the session: it saves what it holds and ends.
UINT quitRequestMessage() {
  static const UINT message = RegisterWindowMessageW(L"QuillmateQuitRequest");
  return message;
}

LRESULT CALLBACK mainProc(::HWND native, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND window = coreHandleOf(native);
  if (message != 0 && message == quitRequestMessage()) {
    requestQuit("a request of the installer");
    return 1;
  }
  if (message != 0 && message == testBlockMessage()) {
    ReplyMessage(1);
    Sleep(1500);
    return 1;
  }
  if (message != 0 && (message == testDropHookMessage() || message == testStallHookMessage())) {
    desktop().testHook(message == testDropHookMessage());
    return 1;
  }
  switch (message) {
    case WM_COMMAND:
      if (lParam == 0 && HIWORD(wParam) == 0) clickMenuCommand(window, LOWORD(wParam));
      return 0;
    case WM_CLOSE:
      clickClose(window);
      return 0;
    case WM_SIZE:
      layOutBand(native);
      if (window) tellClientSize(window, native);
      return 0;
    case WM_DPICHANGED: {
      // On a monitor of another scale: the size Windows proposes, the font of that DPI.
      const auto* r = reinterpret_cast<const ::RECT*>(lParam);
      SetWindowPos(native, nullptr, r->left, r->top, r->right - r->left, r->bottom - r->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      InvalidateRect(native, nullptr, TRUE);
      return 0;
    }
    case WM_MOVE:
      if (window) windowMoved(window, static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
      return 0;
    case WM_CTLCOLORSTATIC:
      // The band's text on the band's colour.
      SetTextColor(reinterpret_cast<HDC__*>(wParam), GetSysColor(COLOR_INFOTEXT));
      SetBkColor(reinterpret_cast<HDC__*>(wParam), GetSysColor(COLOR_INFOBK));
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_INFOBK));
    case WM_QUERYENDSESSION:
      return programAllowsSessionEnd() ? TRUE : FALSE;
    case WM_ENDSESSION:
      // Windows may end the process as soon as this is answered: the program's own handler
      // saves first (the save only reads the word list, so it may run inside whatever the
      // program was doing), and while it does, Windows shows why the session waits. Then
      // the program ends as at any request to end, should Windows let it run on.
      if (wParam) {
        ShutdownBlockReasonCreate(native, L"Saving the word list");
        tellProgramSessionEnds(true);
        ShutdownBlockReasonDestroy(native);
        requestQuit("the end of the session");
      } else {
        tellProgramSessionEnds(false);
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
      paintBand(dc, client);
      SetViewportOrgEx(dc, 0, win32Backend().band.height, nullptr);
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

constexpr UINT kPopupText = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_EXPANDTABS;

LRESULT CALLBACK popupProc(::HWND native, UINT message, WPARAM wParam, LPARAM lParam) {
  const Popup& popup = win32Backend().popup;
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
      SetBkMode(dc, TRANSPARENT);
      for (size_t i = 0; i < popup.items.size(); ++i) {
        ::RECT row = {client.left + popup.padding, static_cast<LONG>(i) * popup.rowHeight,
                      client.right - popup.padding, static_cast<LONG>(i + 1) * popup.rowHeight};
        if (popup.separators[i]) {
          ::RECT line = {row.left, (row.top + row.bottom) / 2, row.right, (row.top + row.bottom) / 2 + 1};
          FillRect(dc, &line, reinterpret_cast<HBRUSH__*>(COLOR_GRAYTEXT + 1));
        } else {
          SelectObject(dc, messageFont(popup.dpi, popup.headings[i]));
          DrawTextW(dc, popup.items[i].c_str(), static_cast<int>(popup.items[i].size()), &row, kPopupText);
        }
      }
      EndPaint(native, &paint);
      return 0;
    }
  }
  return DefWindowProcW(native, message, wParam, lParam);
}

// --- Message boxes ---

struct BoxButton {
  int id;
  const wchar_t* label;
};

// A box never takes the focus from the application the user types in; once the user
// clicks it, it has the keyboard, and Enter and Escape answer it as in a dialog.
LRESULT CALLBACK boxProc(::HWND native, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* box = reinterpret_cast<BoxWindow*>(GetWindowLongPtrW(native, GWLP_USERDATA));
  switch (message) {
    case WM_MOUSEACTIVATE:
      // Made with WS_EX_NOACTIVATE, so that no window manager gives it the keys when it comes
      // up; the user's click does.
      SetWindowLongPtrW(native, GWL_EXSTYLE,
                        GetWindowLongPtrW(native, GWL_EXSTYLE) & ~static_cast<LONG_PTR>(WS_EX_NOACTIVATE));
      SetForegroundWindow(native);
      return MA_ACTIVATE;
    case WM_ACTIVATE:
      if (box && LOWORD(wParam) != WA_INACTIVE) SetFocus(GetDlgItem(native, box->defaultButton));
      return 0;
    case DM_GETDEFID:
      return box ? MAKELONG(box->defaultButton, DC_HASDEFID) : 0;
    case WM_COMMAND: {
      if (!box) return 0;
      int answer = LOWORD(wParam);
      if (answer == IDCANCEL && !box->cancels) return 0;
      if (answer == IDCANCEL && !answerMessageBox(box->box, IDCANCEL)) answer = IDOK;
      answerMessageBox(box->box, answer);
      return 0;
    }
    case WM_CLOSE:
      if (box) answerMessageBox(box->box, IDCANCEL) || answerMessageBox(box->box, IDOK);
      return 0;
    case WM_PAINT: {
      ::PAINTSTRUCT paint;
      HDC__* dc = BeginPaint(native, &paint);
      if (box) {
        SelectObject(dc, messageFont(box->dpi));
        SetBkMode(dc, TRANSPARENT);
        const int margin = scaled(12, box->dpi);
        int left = margin;
        if (box->informs) {
          DrawIconEx(dc, margin, margin, LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_INFORMATION)),
                     scaled(32, box->dpi), scaled(32, box->dpi), 0, nullptr, DI_NORMAL);
          left = scaled(56, box->dpi);
        }
        ::RECT client;
        GetClientRect(native, &client);
        ::RECT r = {left, scaled(14, box->dpi), client.right - margin, client.bottom - scaled(44, box->dpi)};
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
  bool& done = win32Backend().classesRegistered;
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

HANDLE instanceMark(const std::string& directory) {
  uint32_t hash = 2166136261u;
  for (char c : directory) {
    char folded = c == '/' ? '\\' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    hash = (hash ^ static_cast<unsigned char>(folded)) * 16777619u;
  }
  return reinterpret_cast<HANDLE>(static_cast<uintptr_t>(hash | 1));
}

}  // namespace

void showDesktopNotices() {
  const std::vector<std::string> notices = desktop().takeNotices();
  if (notices.empty()) return;
  NoticeBand& band = win32Backend().band;
  for (const std::string& notice : notices) {
    std::fprintf(stderr, "quillmate: %s\n", notice.c_str());
    if (!band.text.empty()) band.text += L"\r\n";
    band.text += wideOf(notice);
  }
  HWND window = mainWindow();
  ::HWND native = mainNative(window);
  if (!native) return;
  layOutBand(native);
  tellClientSize(window, native);
  InvalidateRect(native, nullptr, TRUE);
}

void setInstanceDirectory(const std::string& dataDirectory) {
  win32Backend().instanceDirectory = dataDirectory;
  if (::HWND native = mainNative(mainWindow()))
    SetPropW(native, kInstanceProperty, instanceMark(dataDirectory));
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
  const std::string& directory = win32Backend().instanceDirectory;
  if (!directory.empty()) SetPropW(native, kInstanceProperty, instanceMark(directory));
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
  Popup& popup = win32Backend().popup;
  popup.items.clear();
  popup.separators.clear();
  popup.headings.clear();
  popup.dpi = dpiAt(::POINT{x, y});
  popup.padding = scaled(6, popup.dpi);
  // Each row measured in the font it is drawn in, tabs expanded, as it is drawn.
  HDC__* dc = GetDC(nullptr);
  ::HGDIOBJ old = SelectObject(dc, messageFont(popup.dpi));
  TEXTMETRICW metrics;
  GetTextMetricsW(dc, &metrics);
  popup.rowHeight = metrics.tmHeight + scaled(4, popup.dpi);
  MenuItemView item;
  int textWidth = 0;
  for (int position = 0; menuItemView(menu, position, &item); ++position) {
    const bool separator = (item.flags & MF_SEPARATOR) != 0;
    const bool heading = (item.flags & MF_DEFAULT) != 0;
    popup.items.push_back(wideOf(item.text && !separator ? item.text : ""));
    popup.separators.push_back(separator);
    popup.headings.push_back(heading);
    SelectObject(dc, messageFont(popup.dpi, heading));
    ::RECT measure = {0, 0, 0, 0};
    DrawTextW(dc, popup.items.back().c_str(), static_cast<int>(popup.items.back().size()), &measure,
              kPopupText | DT_CALCRECT);
    textWidth = std::max<int>(textWidth, measure.right);
  }
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  // The window around the client area the rows need, its border included.
  ::RECT frame = {0, 0, textWidth + 2 * popup.padding,
                  popup.rowHeight * static_cast<int>(popup.items.size())};
  AdjustWindowRectEx(&frame, WS_POPUP | WS_BORDER, FALSE, WS_EX_TOPMOST | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW);
  const int width = frame.right - frame.left, height = frame.bottom - frame.top;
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
  if (::HWND native = win32Backend().popup.native) ShowWindow(native, SW_HIDE);
}

void Win32Presentation::messageBoxOpened(int box, HWND, const char* text, const char* caption,
                                         UINT style) {
  registerClasses();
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
  const bool cancels = count == 1 || buttons[count - 1].id == IDCANCEL;
  // In the middle of the primary monitor, at its DPI.
  const SIZE screen = screenSize();
  const unsigned dpi = dpiAt(::POINT{screen.cx / 2, screen.cy / 2});
  auto* b = new BoxWindow{box, nullptr, text ? text : "", (style & 0xF0) == MB_ICONINFORMATION, dpi,
                          buttons[0].id, cancels};
  // Sized to the text, wrapped at 360 pixels (at 96 DPI).
  HDC__* dc = GetDC(nullptr);
  ::HGDIOBJ old = SelectObject(dc, messageFont(dpi));
  ::RECT measure = {0, 0, scaled(360, dpi), 0};
  const std::wstring wide = wideOf(b->text);
  DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &measure,
            DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  const int left = scaled(b->informs ? 56 : 12, dpi), margin = scaled(12, dpi);
  const int buttonStep = scaled(88, dpi);
  int clientWidth = std::max<int>(left + measure.right + margin, count * buttonStep + margin);
  int clientHeight = std::max<int>(measure.bottom, scaled(32, dpi)) + scaled(14 + 50, dpi);
  ::RECT frame = {0, 0, clientWidth, clientHeight};
  const ::DWORD frameStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
  AdjustWindowRectEx(&frame, frameStyle, FALSE, WS_EX_DLGMODALFRAME);
  const int w = frame.right - frame.left, h = frame.bottom - frame.top;
  b->native = CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOACTIVATE | WS_EX_DLGMODALFRAME, L"QuillmateBox",
                              wideOf(caption ? caption : "").c_str(), frameStyle,
                              (screen.cx - w) / 2, (screen.cy - h) / 2, w, h, nullptr, nullptr,
                              instance(), nullptr);
  SetWindowLongPtrW(b->native, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(b));
  // Tab, Enter and Escape as in a dialog, once the user has clicked the box.
  SetPropW(b->native, L"QuillmateDialog", reinterpret_cast<HANDLE>(1));
  for (int i = 0; i < count; ++i) {
    ::HWND button = CreateWindowExW(0, L"BUTTON", buttons[i].label,
                                    WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == 0 ? BS_DEFPUSHBUTTON : 0),
                                    clientWidth - (count - i) * buttonStep, clientHeight - scaled(36, dpi),
                                    scaled(80, dpi), scaled(26, dpi), b->native,
                                    reinterpret_cast<HMENU__*>(static_cast<INT_PTR>(buttons[i].id)),
                                    instance(), nullptr);
    SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(messageFont(dpi)), FALSE);
  }
  win32Backend().boxes.push_back(b);
  // Shown without taking the focus: the user may be typing elsewhere.
  SetWindowPos(b->native, reinterpret_cast<::HWND>(static_cast<intptr_t>(-1)), 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void Win32Presentation::messageBoxClosed(int box) {
  std::vector<BoxWindow*>& boxes = win32Backend().boxes;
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

void closeOwnWindows() {
  Win32Backend& bd = win32Backend();
  closeDialogWindows();
  for (BoxWindow* box : bd.boxes) {
    DestroyWindow(box->native);
    delete box;
  }
  bd.boxes.clear();
  if (bd.popup.native) DestroyWindow(bd.popup.native);
  bd.popup.native = nullptr;
  // The dialogs took their own off the list: the main windows are left.
  while (!bd.ownWindows.empty()) {
    auto* native = static_cast<::HWND>(bd.ownWindows.back().native);
    bd.ownWindows.pop_back();
    if (!native) continue;
    SetWindowLongPtrW(native, GWLP_USERDATA, 0);
    DestroyWindow(native);   // the band's label with it
  }
  bd.band.label = nullptr;
}

}  // namespace platform::win32
