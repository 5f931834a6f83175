#include "platform/win32/dialog_window.h"

#include "platform/backend_services.h"
#include "platform/styles.h"
#include "platform/win32/own_windows.h"
#include "platform/win32/win32_backend_state.h"
#include "platform/win32/window_font.h"
#include "platform/win32/native.h"

#include "os/win32/wide_text.h"

#include <cstring>
#include <string>
#include <vector>

namespace platform::win32 {

struct DialogWindow {
  HWND dialog;
  ::HWND native;
  std::vector<::HWND> controls;   // in template order
  bool syncing;                   // our own changes make no notifications
  unsigned dpi;                   // of the monitor it is on: its font and layout
  ::HWND lastFocus;               // the control that had the keys when it was last active
};

namespace {

using os::win32::utf8Of;
using os::win32::wideOf;

constexpr int kFirstChildId = 100;   // above IDOK and IDCANCEL, which Enter and Escape send

DialogWindow* find(HWND dialog) {
  for (DialogWindow* d : win32Backend().dialogs)
    if (d->dialog == dialog) return d;
  return nullptr;
}

// The dialog base units of the message font at `dpi`: a quarter of the average letter's
// width and an eighth of its height make one dialog unit.
::SIZE baseUnits(unsigned dpi) {
  HDC__* dc = GetDC(nullptr);
  ::HGDIOBJ old = SelectObject(dc, messageFont(dpi));
  TEXTMETRICW metrics;
  GetTextMetricsW(dc, &metrics);
  ::SIZE letters = {0, 0};
  GetTextExtentPoint32W(dc, L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &letters);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return ::SIZE{(letters.cx / 26 + 1) / 2, metrics.tmHeight};
}

int pixelsX(int units, ::SIZE base) { return MulDiv(units, base.cx, 4); }
int pixelsY(int units, ::SIZE base) { return MulDiv(units, base.cy, 8); }

std::string textOf(::HWND native) {
  int n = GetWindowTextLengthW(native);
  std::wstring text(static_cast<size_t>(n) + 1, L'\0');
  n = GetWindowTextW(native, &text[0], n + 1);
  return utf8Of(text.c_str(), n > 0 ? n : 0);
}

void syncControl(DialogWindow* d, int index) {
  HWND control = dialogControlAt(d->dialog, index);
  ControlView view;
  if (!control || !controlView(control, &view)) return;
  ::HWND native = d->controls[static_cast<size_t>(index)];
  d->syncing = true;
  if (view.controlClass == ControlClass::ListBox) {
    SendMessageW(native, LB_RESETCONTENT, 0, 0);
    for (int i = 0; const char* item = listItem(control, i); ++i)
      SendMessageW(native, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wideOf(item).c_str()));
    SendMessageW(native, LB_SETCURSEL, static_cast<WPARAM>(view.selection), 0);
  } else {
    const char* text = view.text ? view.text : "";
    if (textOf(native) != text) SetWindowTextW(native, wideOf(text).c_str());
  }
  if (view.controlClass == ControlClass::Button)
    SendMessageW(native, BM_SETCHECK, view.checked ? BST_CHECKED : BST_UNCHECKED, 0);
  if (view.controlClass == ControlClass::Edit && view.textLimit > 0)
    SendMessageW(native, EM_LIMITTEXT, static_cast<WPARAM>(view.textLimit), 0);
  EnableWindow(native, view.enabled);
  if (view.focused && GetFocus() != native) SetFocus(native);
  d->syncing = false;
}

void syncAll(DialogWindow* d) {
  WindowView view;
  if (windowView(d->dialog, &view)) SetWindowTextW(d->native, wideOf(view.text ? view.text : "").c_str());
  for (size_t i = 0; i < d->controls.size(); ++i) syncControl(d, static_cast<int>(i));
}

// The user acted on control `index`.
void notify(DialogWindow* d, int index, int code) {
  if (d->syncing || index < 0 || static_cast<size_t>(index) >= d->controls.size()) return;
  HWND control = dialogControlAt(d->dialog, index);
  ControlView view;
  if (!control || !controlView(control, &view)) return;
  ::HWND native = d->controls[static_cast<size_t>(index)];
  switch (view.controlClass) {
    case ControlClass::Button:
      if (code == BN_CLICKED) userClick(control);
      break;
    case ControlClass::Edit:
      if (code == EN_CHANGE) {
        // The core's limit counts bytes: a character that would not fit whole is left out.
        std::string text = textOf(native);
        if (view.textLimit > 0)
          text.resize(os::win32::utf8Prefix(text.c_str(), static_cast<size_t>(view.textLimit)));
        userSetText(control, text.c_str());
      }
      break;
    case ControlClass::ListBox: {
      LRESULT selection = SendMessageW(native, LB_GETCURSEL, 0, 0);
      if (selection < 0) break;
      const char* entry = listItem(control, static_cast<int>(selection));
      if (!entry) break;
      std::string text = entry;   // the core may change its list while it answers
      if (code == LBN_SELCHANGE) userSelect(control, text.c_str());
      if (code == LBN_DBLCLK) userDoubleClick(control, text.c_str());
      break;
    }
    case ControlClass::Static:
      break;
  }
}

void layOut(DialogWindow* d, const ::RECT* suggested);

::HWND focusTarget(DialogWindow* d) {
  if (d->lastFocus && IsWindow(d->lastFocus) && IsWindowEnabled(d->lastFocus)) return d->lastFocus;
  ::HWND first = nullptr;
  for (size_t i = 0; i < d->controls.size(); ++i) {
    ControlView view;
    HWND control = dialogControlAt(d->dialog, static_cast<int>(i));
    if (!d->controls[i] || !control || !controlView(control, &view) || !view.enabled) continue;
    if (view.focused) return d->controls[i];
    if (!first && view.controlClass != ControlClass::Static) first = d->controls[i];
  }
  return first ? first : d->native;
}

LRESULT CALLBACK dialogProc(::HWND native, UINT message, WPARAM wParam, LPARAM lParam) {
  DialogWindow* d = nullptr;
  for (DialogWindow* candidate : win32Backend().dialogs)
    if (candidate->native == native) d = candidate;
  switch (message) {
    case WM_ACTIVATE:
      // The keys go to a control, as in a dialog: the one that had them, else the one the
      // program gave the focus, else the first that is not a label (the window itself
      // takes no keys).
      if (!d) break;
      if (LOWORD(wParam) == WA_INACTIVE) {
        if (IsChild(native, GetFocus())) d->lastFocus = GetFocus();
      } else {
        SetFocus(focusTarget(d));
      }
      return 0;
    case WM_DPICHANGED:
      // Moved to a monitor of another scale: the font and every control at its DPI.
      if (d) {
        d->dpi = HIWORD(wParam);
        layOut(d, reinterpret_cast<const ::RECT*>(lParam));
      }
      return 0;
    case WM_COMMAND: {
      if (!d) return 0;
      const int id = LOWORD(wParam);
      if (id == IDOK && lParam == 0) {
        userPressEnter(d->dialog);
      } else if (id == IDCANCEL && lParam == 0) {
        userCancel(d->dialog);
      } else {
        notify(d, id - kFirstChildId, HIWORD(wParam));
      }
      return 0;
    }
    case WM_CLOSE:
      if (d) userCancel(d->dialog);
      return 0;
  }
  return DefWindowProcW(native, message, wParam, lParam);
}

const wchar_t* classNameOf(ControlClass c) {
  switch (c) {
    case ControlClass::Button: return L"BUTTON";
    case ControlClass::Edit: return L"EDIT";
    case ControlClass::Static: return L"STATIC";
    case ControlClass::ListBox: return L"LISTBOX";
  }
  return L"STATIC";
}

// The native style for a control of the core: check boxes and radio buttons change only
// when the core says so, so they are made without the "auto" behaviour.
::DWORD nativeStyleOf(const ControlView& view) {
  ::DWORD style = WS_CHILD | WS_VISIBLE | (view.style & (WS_TABSTOP | WS_GROUP | WS_VSCROLL));
  switch (view.controlClass) {
    case ControlClass::Button: {
      ::DWORD type = view.style & BS_TYPEMASK;
      if (type == BS_AUTOCHECKBOX) type = BS_CHECKBOX;
      if (type == BS_AUTORADIOBUTTON) type = BS_RADIOBUTTON;
      return style | type;
    }
    case ControlClass::Edit:
      return style | WS_BORDER | ES_AUTOHSCROLL |
             (view.style & (ES_MULTILINE | ES_AUTOVSCROLL)) |
             ((view.style & ES_MULTILINE) ? WS_VSCROLL | ES_WANTRETURN : 0);
    case ControlClass::Static:
      // A path the program puts there keeps its end in sight and shows its '&' as it is; a
      // label with a mnemonic ("File&name:") keeps it.
      return style | (view.style & 0x3) | SS_PATHELLIPSIS |
             (view.text && std::strchr(view.text, '&') ? 0 : SS_NOPREFIX);
    case ControlClass::ListBox:
      return style | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | (view.style & LBS_SORT);
  }
  return style;
}

}  // namespace

void registerDialogClass() {
  WNDCLASSEXW c = {};
  c.cbSize = sizeof c;
  c.hInstance = GetModuleHandleW(nullptr);
  c.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  c.hIcon = LoadIconW(c.hInstance, L"qm");
  c.hIconSm = static_cast<::HICON>(LoadImageW(c.hInstance, L"qm", IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                            GetSystemMetrics(SM_CYSMICON), 0));
  c.hbrBackground = reinterpret_cast<HBRUSH__*>(COLOR_BTNFACE + 1);
  c.lpfnWndProc = dialogProc;
  c.lpszClassName = L"QuillmateDialog";
  RegisterClassExW(&c);
}

namespace {

// Sizes the dialog and places its controls for its DPI: the window from the template's
// size (at `suggested`, Windows' rectangle after a change of monitor, else centred on the
// screen), each control from its place in dialog units, all in the font of that DPI.
void layOut(DialogWindow* d, const ::RECT* suggested) {
  WindowView view;
  if (!windowView(d->dialog, &view)) return;
  const ::SIZE base = baseUnits(d->dpi);
  const ::DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
  ::RECT frame = {0, 0, pixelsX(view.cx, base), pixelsY(view.cy, base)};
  AdjustWindowRectEx(&frame, style, FALSE, WS_EX_DLGMODALFRAME);
  const int w = frame.right - frame.left, h = frame.bottom - frame.top;
  const int x = suggested ? suggested->left : (GetSystemMetrics(SM_CXSCREEN) - w) / 2;
  const int y = suggested ? suggested->top : (GetSystemMetrics(SM_CYSCREEN) - h) / 2;
  SetWindowPos(d->native, nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
  for (size_t i = 0; i < d->controls.size(); ++i) {
    HWND control = dialogControlAt(d->dialog, static_cast<int>(i));
    ControlView c;
    if (!d->controls[i] || !control || !controlView(control, &c)) continue;
    SetWindowPos(d->controls[i], nullptr, pixelsX(c.x, base), pixelsY(c.y, base), pixelsX(c.cx, base),
                 pixelsY(c.cy, base), SWP_NOZORDER | SWP_NOACTIVATE);
    SendMessageW(d->controls[i], WM_SETFONT, reinterpret_cast<WPARAM>(messageFont(d->dpi)), TRUE);
  }
}

}  // namespace

void openDialogWindow(HWND dialog) {
  if (find(dialog)) return;
  WindowView view;
  if (!windowView(dialog, &view)) return;
  // Owned by the window it belongs to, so it stays above it and the desktop treats it as a
  // dialog; opened at the DPI of the monitor that window is on.
  ::HWND owner = static_cast<::HWND>(nativeOfOwn(view.parent ? view.parent : mainWindow()));
  auto* d = new DialogWindow{dialog, nullptr, {}, false, dpiOfWindow(owner), nullptr};
  d->native = CreateWindowExW(WS_EX_DLGMODALFRAME, L"QuillmateDialog", wideOf(view.text ? view.text : "").c_str(),
                              WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 100, 100, owner, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
  if (!d->native) {
    delete d;
    return;
  }
  SetPropW(d->native, L"QuillmateDialog", reinterpret_cast<HANDLE>(1));
  win32Backend().dialogs.push_back(d);
  registerOwnWindow(dialog, d->native);
  const int count = dialogControlCount(dialog);
  for (int i = 0; i < count; ++i) {
    HWND control = dialogControlAt(dialog, i);
    ControlView c;
    if (!control || !controlView(control, &c)) {
      d->controls.push_back(nullptr);
      continue;
    }
    ::HWND native = CreateWindowExW(0, classNameOf(c.controlClass), L"", nativeStyleOf(c), 0, 0, 0, 0,
                                    d->native,
                                    reinterpret_cast<HMENU__*>(static_cast<INT_PTR>(kFirstChildId + i)),
                                    GetModuleHandleW(nullptr), nullptr);
    registerOwnWindow(control, native);
    d->controls.push_back(native);
  }
  layOut(d, nullptr);
  syncAll(d);
  ShowWindow(d->native, SW_SHOW);
  SetForegroundWindow(d->native);
}

void syncDialogWindow(HWND dialog, HWND control) {
  DialogWindow* d = find(dialog);
  if (!d) return;
  if (!control) {
    syncAll(d);
    return;
  }
  for (int i = 0; i < dialogControlCount(dialog); ++i)
    if (dialogControlAt(dialog, i) == control) syncControl(d, i);
}

void closeDialogWindow(HWND dialog) {
  std::vector<DialogWindow*>& dialogs = win32Backend().dialogs;
  for (size_t i = 0; i < dialogs.size(); ++i) {
    DialogWindow* d = dialogs[i];
    if (d->dialog != dialog) continue;
    for (::HWND native : d->controls) unregisterOwnWindow(native);
    unregisterOwnWindow(d->native);
    DestroyWindow(d->native);
    dialogs.erase(dialogs.begin() + static_cast<long>(i));
    delete d;
    return;
  }
}

void closeDialogWindows() {
  std::vector<DialogWindow*>& dialogs = win32Backend().dialogs;
  while (!dialogs.empty()) closeDialogWindow(dialogs.back()->dialog);
}

}  // namespace platform::win32
