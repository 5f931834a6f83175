// Modal dialogs from templates: building the control model, the modal loop, the built-in
// behaviour of the controls, and the access calls of dialog procedures.
#include <algorithm>
#include <cstring>

#include "platform/core_state.h"
#include "platform/dialog_api.h"
#include "platform/keyboard_api.h"
#include "platform/platform_state.h"
#include "platform/system_api.h"
#include "platform/window_api.h"

namespace platform {
namespace core {

static bool isButtonKind(const WindowRecord& r, DWORD kind) {
  return r.controlClass == ControlClass::Button && (r.style & BS_TYPEMASK) == kind;
}

static bool isCheckable(const WindowRecord& r) {
  return isButtonKind(r, BS_AUTOCHECKBOX) || isButtonKind(r, BS_CHECKBOX) ||
         isButtonKind(r, BS_AUTORADIOBUTTON) || isButtonKind(r, BS_RADIOBUTTON);
}

static bool isRadio(const WindowRecord& r) {
  return isButtonKind(r, BS_AUTORADIOBUTTON) || isButtonKind(r, BS_RADIOBUTTON);
}

// Controls that can take the keyboard focus: edits, list boxes, buttons but group boxes.
static bool canFocus(const WindowRecord& r) {
  if (!r.enabled) return false;
  if (r.controlClass == ControlClass::Static) return false;
  if (isButtonKind(r, BS_GROUPBOX)) return false;
  return true;
}

void notifyParent(HWND control, WORD code) {
  WindowRecord* r = findWindow(control);
  if (!r || r->kind != WindowKind::Control) return;
  HWND dialog = r->parent;
  SendMessage(dialog, WM_COMMAND, makeCommand(static_cast<WORD>(r->id), code),
              reinterpret_cast<LPARAM>(control));
}

static LRESULT copyText(const std::string& text, char* buffer, int size) {
  if (!buffer || size < 1) return 0;
  int n = static_cast<int>(text.size());
  if (n > size - 1) n = size - 1;
  std::memcpy(buffer, text.data(), size_t(n));
  buffer[n] = 0;
  return n;
}

static int insertSorted(WindowRecord& r, const char* text) {
  std::string entry = text ? text : "";
  size_t at = r.items.size();
  if (r.style & LBS_SORT) {
    at = 0;
    while (at < r.items.size() && lstrcmpi(r.items[at].c_str(), entry.c_str()) <= 0) ++at;
  }
  r.items.insert(r.items.begin() + static_cast<long>(at), std::move(entry));
  if (r.selection >= static_cast<int>(at)) ++r.selection;
  return static_cast<int>(at);
}

LRESULT controlProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
  WindowRecord* r = findWindow(control);
  if (!r) return 0;
  switch (message) {
    case WM_SETTEXT:
      setWindowTextInternal(control, reinterpret_cast<const char*>(lParam), true);
      return TRUE;
    case WM_GETTEXT:
      return copyText(r->text, reinterpret_cast<char*>(lParam), static_cast<int>(wParam));
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(r->text.size());
    case EM_LIMITTEXT:
      r->limit = wParam == 0 ? kNoLimit : static_cast<int>(wParam > WPARAM(kNoLimit) ? kNoLimit : wParam);
      return 0;
    case EM_GETLIMITTEXT:
      return r->limit;
    case BM_GETCHECK:
      return r->checked;
    case BM_SETCHECK:
      if (isCheckable(*r) && r->checked != (wParam ? 1 : 0)) {
        r->checked = wParam ? 1 : 0;
        notifyChanged(control);
      }
      return 0;
    case BM_CLICK:
      userClick(control);
      return 0;
    case LB_ADDSTRING: {
      int at = insertSorted(*r, reinterpret_cast<const char*>(lParam));
      notifyChanged(control);
      return at;
    }
    case LB_DELETESTRING: {
      size_t at = wParam;
      if (at >= r->items.size()) return LB_ERR;
      r->items.erase(r->items.begin() + static_cast<long>(at));
      if (r->selection == static_cast<int>(at)) r->selection = -1;
      else if (r->selection > static_cast<int>(at)) --r->selection;
      notifyChanged(control);
      return static_cast<LRESULT>(r->items.size());
    }
    case LB_RESETCONTENT:
      r->items.clear();
      r->selection = -1;
      notifyChanged(control);
      return 0;
    case LB_SETCURSEL: {
      intptr_t at = static_cast<intptr_t>(wParam);
      if (at < 0 || size_t(at) >= r->items.size()) {
        r->selection = -1;
        notifyChanged(control);
        return LB_ERR;
      }
      r->selection = static_cast<int>(at);
      notifyChanged(control);
      return at;
    }
    case LB_GETCURSEL:
      return r->selection < 0 ? LB_ERR : r->selection;
    case LB_GETCOUNT:
      return static_cast<LRESULT>(r->items.size());
    case LB_GETTEXT:
      if (wParam >= r->items.size() || lParam == 0) return LB_ERR;
      std::strcpy(reinterpret_cast<char*>(lParam), r->items[wParam].c_str());
      return static_cast<LRESULT>(r->items[wParam].size());
    case LB_GETTEXTLEN:
      if (wParam >= r->items.size()) return LB_ERR;
      return static_cast<LRESULT>(r->items[wParam].size());
    case LB_FINDSTRINGEXACT: {
      const char* want = reinterpret_cast<const char*>(lParam);
      size_t n = r->items.size();
      size_t start = static_cast<intptr_t>(wParam) < 0 ? 0 : wParam + 1;
      for (size_t k = 0; k < n && want; ++k) {
        size_t at = (start + k) % n;
        if (lstrcmpi(r->items[at].c_str(), want) == 0) return static_cast<LRESULT>(at);
      }
      return LB_ERR;
    }
    case WM_KEYDOWN: {
      // Typing into the focused control: edits take characters at their end.
      if (r->controlClass == ControlClass::Edit && r->enabled) {
        if (wParam == VK_BACK) {
          if (!r->text.empty()) {
            std::string t = r->text.substr(0, r->text.size() - 1);
            setWindowTextInternal(control, t.c_str(), true);
          }
          return 0;
        }
        BYTE keys[256];
        GetKeyboardState(keys);
        WORD chars = 0;
        if (ToAscii(static_cast<UINT>(wParam), HIWORD(static_cast<uintptr_t>(lParam)), keys, &chars, 0) == 1) {
          char c = static_cast<char>(chars & 0xFF);
          if (static_cast<unsigned char>(c) >= 32 && c != 127 &&
              static_cast<int>(r->text.size()) < r->limit) {
            std::string t = r->text + c;
            setWindowTextInternal(control, t.c_str(), true);
          }
        }
      } else if (r->controlClass == ControlClass::Button && wParam == VK_SPACE) {
        userClick(control);
      }
      return 0;
    }
    default:
      return 0;
  }
}

LRESULT defaultDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CLOSE:
      SendMessage(dialog, WM_COMMAND, makeCommand(IDCANCEL, 0), 0);
      return 0;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == SC_CLOSE) SendMessage(dialog, WM_CLOSE, 0, 0);
      return 0;
    case WM_SETTEXT:
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
      return DefWindowProc(dialog, message, wParam, lParam);
    default:
      return 0;
  }
}

static WindowRecord* dialogOf(HWND window) {
  WindowRecord* r = findWindow(window);
  if (r && r->kind == WindowKind::Control) r = findWindow(r->parent);
  return (r && r->kind == WindowKind::Dialog) ? r : nullptr;
}

static WindowRecord* control(HWND dialog, int id) {
  WindowRecord* d = findWindow(dialog);
  if (!d || d->kind != WindowKind::Dialog) return nullptr;
  for (HWND c : d->controls) {
    WindowRecord* r = findWindow(c);
    if (r && r->id == id) return r;
  }
  return nullptr;
}

static void moveFocus(WindowRecord& dialog, bool backwards) {
  int n = static_cast<int>(dialog.controls.size());
  if (n == 0) return;
  HWND focus = linkedBackend().apps.focus();
  int at = -1;
  for (int i = 0; i < n; ++i) {
    if (dialog.controls[size_t(i)] == focus) at = i;
  }
  // Start just before the first control (or after the last) when none has the focus.
  int from = at >= 0 ? at : (backwards ? 0 : n - 1);
  for (int step = 1; step <= n; ++step) {
    int i = ((from + (backwards ? -step : step)) % n + n) % n;
    WindowRecord* r = findWindow(dialog.controls[size_t(i)]);
    if (r && canFocus(*r)) {
      SetFocus(r->handle);
      return;
    }
  }
}

bool handleDialogKey(const MSG& m) {
  if (m.message != WM_KEYDOWN) return false;
  WindowRecord* d = dialogOf(m.hwnd);
  if (!d) return false;
  HWND dialog = d->handle;
  switch (m.wParam) {
    case VK_ESCAPE:
      userCancel(dialog);
      return true;
    case VK_RETURN: {
      WindowRecord* r = findWindow(m.hwnd);
      if (r && r->controlClass == ControlClass::Edit && (r->style & ES_MULTILINE) &&
          (GetKeyState(VK_CONTROL) & 0x80)) {
        // Control+Enter starts a new line in a multi-line edit.
        if (static_cast<int>(r->text.size()) + 2 <= r->limit) {
          std::string t = r->text + "\r\n";
          setWindowTextInternal(r->handle, t.c_str(), true);
        }
        return true;
      }
      userPressEnter(dialog);
      return true;
    }
    case VK_TAB:
      moveFocus(*d, (GetKeyState(VK_SHIFT) & 0x80) != 0);
      return true;
    default:
      return false;
  }
}

void destroyDialog(HWND dialog) {
  WindowRecord* d = findWindow(dialog);
  if (!d) return;
  DLGPROC proc = d->dialogProc;
  if (proc) proc(dialog, WM_DESTROY, 0, 0);
  d = findWindow(dialog);
  if (!d) return;
  std::vector<HWND> controls;
  controls.swap(d->controls);
  HWND focus = linkedBackend().apps.focus();
  for (HWND c : controls) {
    if (focus == c) linkedBackend().apps.setFocus(0);
    if (WindowRecord* r = findWindow(c)) {
      dropMessagesFor(c);
      releaseWindow(r);
    }
  }
  dropMessagesFor(dialog);
  if (linkedBackend().apps.focus() == dialog) linkedBackend().apps.setFocus(0);
  releaseWindow(d);
}

static void abandon(std::vector<WindowRecord*>& made) {
  for (WindowRecord* r : made) releaseWindow(r);
}

}  // namespace core

using namespace core;

int DialogBox(HINSTANCE, const char* name, HWND owner, DLGPROC procedure) {
  FaultSwitches& f = faultSwitches();
  if (f.dialogBox) {
    f.dialogBox = false;
    return -1;
  }
  const DialogTemplate* t = findDialogTemplate(name);
  if (!t) return -1;
  std::vector<WindowRecord*> made;
  WindowRecord* d = allocateWindow(WindowKind::Dialog);
  if (!d) return -1;
  made.push_back(d);
  HWND dialog = d->handle;
  d->dialogProc = procedure;
  d->parent = owner;
  d->style = t->style;
  d->x = t->x;
  d->y = t->y;
  d->cx = t->cx;
  d->cy = t->cy;
  d->clientCx = t->cx;
  d->clientCy = t->cy;
  d->text = t->caption ? t->caption : "";
  d->dialogTemplate = t;
  d->lastPattern = "*.*";
  for (int i = 0; i < t->count; ++i) {
    const DialogItemTemplate& item = t->items[i];
    WindowRecord* c = allocateWindow(WindowKind::Control);
    if (!c) {
      abandon(made);
      return -1;
    }
    made.push_back(c);
    c->parent = dialog;
    c->id = item.id;
    c->controlClass = item.controlClass;
    c->style = item.style | WS_CHILD | WS_VISIBLE;
    c->enabled = (item.style & WS_DISABLED) == 0;
    c->visible = true;
    c->text = item.text ? item.text : "";
    c->x = item.x;
    c->y = item.y;
    c->cx = item.cx;
    c->cy = item.cy;
    c->clientCx = item.cx;
    c->clientCy = item.cy;
    findWindow(dialog)->controls.push_back(c->handle);
  }
  CoreState& s = state();
  WindowRecord* ownerRecord = findWindow(owner);
  bool disabledOwner = ownerRecord && ownerRecord->enabled;
  if (disabledOwner) EnableWindow(owner, FALSE);
  HWND focusBefore = linkedBackend().apps.focus();
  s.dialogStack.push_back(dialog);

  HWND first = 0;
  for (HWND c : findWindow(dialog)->controls) {
    WindowRecord* r = findWindow(c);
    if (r && canFocus(*r)) {
      first = c;
      break;
    }
  }
  LRESULT initResult = SendMessage(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), 0);
  d = findWindow(dialog);
  if (d && initResult && first && !d->ended) SetFocus(first);
  d = findWindow(dialog);
  if (d) {
    d->visible = true;
    linkedBackend().presentation.dialogOpened(dialog);
  }
  while ((d = findWindow(dialog)) != nullptr && !d->ended && !s.quitPending) {
    MSG m;
    if (nextMessage(&m)) {
      if (!handleDialogKey(m)) DispatchMessage(&m);
      continue;
    }
    linkedBackend().events.wait();
  }
  int result = d && d->ended ? d->result : 0;
  if (d) linkedBackend().presentation.dialogClosed(dialog, result);
  for (size_t i = s.dialogStack.size(); i-- > 0;) {
    if (s.dialogStack[i] == dialog) {
      s.dialogStack.erase(s.dialogStack.begin() + static_cast<long>(i));
      break;
    }
  }
  if (disabledOwner && findWindow(owner)) EnableWindow(owner, TRUE);
  destroyDialog(dialog);
  if (focusBefore == 0 || IsWindow(focusBefore)) linkedBackend().apps.setFocus(focusBefore);
  return result;
}

BOOL EndDialog(HWND dialog, int result) {
  WindowRecord* d = findWindow(dialog);
  if (!d || d->kind != WindowKind::Dialog) return FALSE;
  d->ended = true;
  d->result = result;
  return TRUE;
}

HWND GetDlgItem(HWND dialog, int id) {
  WindowRecord* r = control(dialog, id);
  return r ? r->handle : 0;
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND c = GetDlgItem(dialog, id);
  return c ? SendMessage(c, message, wParam, lParam) : 0;
}

BOOL SetDlgItemText(HWND dialog, int id, const char* text) {
  HWND c = GetDlgItem(dialog, id);
  return c ? SetWindowText(c, text) : FALSE;
}

int GetDlgItemText(HWND dialog, int id, char* buffer, int size) {
  HWND c = GetDlgItem(dialog, id);
  if (!c) {
    if (buffer && size > 0) buffer[0] = 0;
    return 0;
  }
  return GetWindowText(c, buffer, size);
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
  HWND c = GetDlgItem(dialog, id);
  if (!c) return FALSE;
  SendMessage(c, BM_SETCHECK, check ? 1 : 0, 0);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
  WindowRecord* r = control(dialog, id);
  return r ? static_cast<UINT>(r->checked) : 0;
}

BOOL CheckRadioButton(HWND dialog, int first, int last, int check) {
  WindowRecord* d = findWindow(dialog);
  if (!d || d->kind != WindowKind::Dialog) return FALSE;
  for (HWND c : d->controls) {
    WindowRecord* r = findWindow(c);
    if (r && r->id >= first && r->id <= last) SendMessage(c, BM_SETCHECK, r->id == check ? 1 : 0, 0);
  }
  return TRUE;
}

// --- The user's actions, for backends ---

bool userSetText(HWND control, const char* text) {
  WindowRecord* r = findWindow(control);
  if (!r || r->kind != WindowKind::Control || r->controlClass != ControlClass::Edit || !r->enabled) {
    return false;
  }
  std::string typed;
  bool multi = (r->style & ES_MULTILINE) != 0;
  for (const char* p = text ? text : ""; *p; ++p) {
    if (!multi && (*p == '\r' || *p == '\n')) continue;
    if (multi && *p == '\n' && (p == text || p[-1] != '\r')) {
      if (static_cast<int>(typed.size()) + 2 > r->limit) break;
      typed += "\r\n";
      continue;
    }
    if (static_cast<int>(typed.size()) >= r->limit) break;
    typed += *p;
  }
  SetFocus(control);
  setWindowTextInternal(control, typed.c_str(), true);
  return true;
}

// A click on a button; `takeFocus`: the button gets the keyboard, as under the mouse (Enter
// clicks the default button and leaves the keyboard where it was).
static bool clickButton(HWND control, bool takeFocus) {
  WindowRecord* r = findWindow(control);
  if (!r || r->kind != WindowKind::Control || r->controlClass != ControlClass::Button || !r->enabled ||
      isButtonKind(*r, BS_GROUPBOX)) {
    return false;
  }
  if (isButtonKind(*r, BS_AUTOCHECKBOX)) {
    r->checked = r->checked ? 0 : 1;
    notifyChanged(control);
  } else if (isButtonKind(*r, BS_AUTORADIOBUTTON)) {
    // The group: the neighbouring radio buttons, bounded by other controls and WS_GROUP.
    WindowRecord* d = findWindow(r->parent);
    std::vector<HWND>& cs = d->controls;
    size_t at = 0;
    while (at < cs.size() && cs[at] != control) ++at;
    size_t begin = at;
    while (begin > 0) {
      WindowRecord* here = findWindow(cs[begin]);
      WindowRecord* before = findWindow(cs[begin - 1]);
      if ((here->style & WS_GROUP) || !before || !isRadio(*before)) break;
      --begin;
    }
    size_t end = at + 1;
    while (end < cs.size()) {
      WindowRecord* next = findWindow(cs[end]);
      if (!next || !isRadio(*next) || (next->style & WS_GROUP)) break;
      ++end;
    }
    for (size_t i = begin; i < end; ++i) {
      WindowRecord* b = findWindow(cs[i]);
      int want = cs[i] == control ? 1 : 0;
      if (b->checked != want) {
        b->checked = want;
        notifyChanged(b->handle);
      }
    }
  }
  if (takeFocus) SetFocus(control);
  notifyParent(control, BN_CLICKED);
  return true;
}

bool userClick(HWND control) { return clickButton(control, true); }

bool userSetCheck(HWND control, bool checked) {
  WindowRecord* r = findWindow(control);
  if (!r || r->kind != WindowKind::Control || !isCheckable(*r) || !r->enabled) return false;
  if ((r->checked != 0) == checked) return true;
  if (isRadio(*r) && !checked) return false;   // a radio button is unchecked by another
  return userClick(control);
}

static bool selectEntry(HWND control, const char* entry, bool dbl) {
  WindowRecord* r = findWindow(control);
  if (!r || r->kind != WindowKind::Control || r->controlClass != ControlClass::ListBox || !r->enabled ||
      !entry) {
    return false;
  }
  int found = -1;
  for (size_t i = 0; i < r->items.size() && found < 0; ++i) {
    if (r->items[i] == entry) found = static_cast<int>(i);
  }
  for (size_t i = 0; i < r->items.size() && found < 0; ++i) {
    if (lstrcmpi(r->items[i].c_str(), entry) == 0) found = static_cast<int>(i);
  }
  if (found < 0) return false;
  SetFocus(control);
  bool changed = r->selection != found;
  r->selection = found;
  notifyChanged(control);
  bool notify = (r->style & LBS_NOTIFY) != 0;
  if (notify && (changed || !dbl)) notifyParent(control, LBN_SELCHANGE);
  if (notify && dbl && findWindow(control)) notifyParent(control, LBN_DBLCLK);
  return true;
}

bool userSelect(HWND control, const char* entry) { return selectEntry(control, entry, false); }
bool userDoubleClick(HWND control, const char* entry) { return selectEntry(control, entry, true); }

bool userCancel(HWND dialog) {
  WindowRecord* d = dialogOf(dialog);
  if (!d) return false;
  SendMessage(d->handle, WM_COMMAND, makeCommand(IDCANCEL, 0), 0);
  return true;
}

bool userPressEnter(HWND dialog) {
  WindowRecord* d = dialogOf(dialog);
  if (!d) return false;
  for (HWND c : d->controls) {
    WindowRecord* r = findWindow(c);
    if (r && isButtonKind(*r, BS_DEFPUSHBUTTON)) return clickButton(c, false);
  }
  SendMessage(d->handle, WM_COMMAND, makeCommand(IDOK, 0), 0);
  return true;
}

bool clickClose(HWND window) {
  WindowRecord* r = findWindow(window);
  if (!r || !r->enabled) return false;
  if (r->kind == WindowKind::Dialog) return userCancel(window);
  SendMessage(window, WM_SYSCOMMAND, SC_CLOSE, 0);
  return true;
}

// --- Views ---

const DialogTemplate* dialogTemplateOf(HWND dialog) {
  WindowRecord* d = findWindow(dialog);
  return (d && d->kind == WindowKind::Dialog) ? d->dialogTemplate : nullptr;
}

int dialogControlCount(HWND dialog) {
  WindowRecord* d = findWindow(dialog);
  return (d && d->kind == WindowKind::Dialog) ? static_cast<int>(d->controls.size()) : 0;
}

HWND dialogControlAt(HWND dialog, int index) {
  WindowRecord* d = findWindow(dialog);
  if (!d || d->kind != WindowKind::Dialog || index < 0 || size_t(index) >= d->controls.size()) return 0;
  return d->controls[size_t(index)];
}

bool controlView(HWND control, ControlView* view) {
  WindowRecord* r = findWindow(control);
  if (!r || !view || r->kind != WindowKind::Control) return false;
  *view = ControlView{r->handle, r->id, r->controlClass, r->style, r->text.c_str(),
                      r->x, r->y, r->cx, r->cy, r->enabled, linkedBackend().apps.focus() == control,
                      r->checked, r->limit, static_cast<int>(r->items.size()), r->selection};
  return true;
}

const char* listItem(HWND control, int index) {
  WindowRecord* r = findWindow(control);
  if (!r || index < 0 || size_t(index) >= r->items.size()) return nullptr;
  return r->items[size_t(index)].c_str();
}

bool windowView(HWND window, WindowView* view) {
  WindowRecord* r = findWindow(window);
  if (!r || !view) return false;
  *view = WindowView{r->handle, r->kind, r->parent, r->text.c_str(), r->style,
                     r->x, r->y, r->cx, r->cy, r->visible, r->enabled, r->menu};
  return true;
}

HWND mainWindow() {
  const WindowRecord* best = nullptr;
  for (const auto& w : state().windows) {
    if (w.used && w.kind == WindowKind::Normal && w.parent == 0 && (!best || w.order < best->order)) best = &w;
  }
  return best ? best->handle : 0;
}

}  // namespace platform
