// File: platform/backend_services.h
// What the platform core offers a backend (and the simulated desktop's tests): delivering
// key events to the hook chain, reporting the user's clicks and answers, acting in dialogs as
// a user would, and reading the core's models of windows, menus, dialog controls and paint
// records. Programs never call these; backends call them from inside EventSource::wait().
#pragma once

#include "platform/resource_types.h"
#include "platform/types.h"

namespace platform {

// --- Input from the user ---

// Hands a key event to the keyboard hook chain. Returns true when a hook discarded it; the
// backend then gives it to nobody. `reachedApplication`: the backend could not hold the
// event back and the application has it already (the hooks read it with
// KeyEventReachedApplication, so nothing is replayed).
bool deliverKeyEvent(WPARAM virtualKey, LPARAM keyData, bool reachedApplication = false);

// The keys are typed under another keyboard layout from now on (another layout group, a new
// keyboard mapping): called before the first key event typed under it is delivered. The
// hooks read the change with KeyboardLayoutSerial.
void keyboardLayoutChanged();

// The open popup menu: a click on the item at `position` (separators and the title item
// count), or a click elsewhere. Return false when no popup is open or the item cannot be
// chosen (a separator, a grayed item, a position beyond the items).
bool choosePopupItem(int position);
bool dismissPopup();
HMENU openPopupMenu();   // 0 when none is open

// The answer to message box `box` (IDOK, IDCANCEL, IDYES, IDNO). False for a box not open.
bool answerMessageBox(int box, int result);

// A click on the command `id` in the menu bar of `window` (searched in its submenus): posts
// WM_COMMAND id to the window. False when the window is disabled (a modal dialog is open)
// or the menu holds no enabled item with that id.
bool clickMenuCommand(HWND window, UINT id);
// Close from the system menu of `window`: sends WM_SYSCOMMAND SC_CLOSE (DefWindowProc then
// sends WM_CLOSE); for a dialog, WM_COMMAND IDCANCEL. False when the window is disabled.
bool clickClose(HWND window);

// The user in a dialog. Each does what the user's action does, with its notifications, and
// returns false (doing nothing) when the control is disabled or the action does not apply.
// Replaces an edit's text as if typed: cut to the text limit; CR and LF dropped in a
// single-line edit; a lone LF becomes CR LF in a multi-line edit.
bool userSetText(HWND control, const char* text);
// A click on a push button (BN_CLICKED), a check box (toggles it) or a radio button (checks
// it and unchecks the others of its group: the neighbouring radio buttons up to a WS_GROUP).
bool userClick(HWND control);
// Clicks a check box or radio button only when its check differs from `checked`.
bool userSetCheck(HWND control, bool checked);
// Selects the list entry with this text (exactly, else without regard to case):
// LBN_SELCHANGE. userDoubleClick selects it first, then LBN_DBLCLK.
bool userSelect(HWND control, const char* entry);
bool userDoubleClick(HWND control, const char* entry);
// Escape or the close box: WM_COMMAND IDCANCEL to the dialog.
bool userCancel(HWND dialog);
// Enter: clicks the default push button when it is enabled (IDOK when there is none); the
// keyboard focus stays where it is.
bool userPressEnter(HWND dialog);

// --- Things that happened to our windows on the screen ---

void windowResized(HWND window, int clientWidth, int clientHeight);
void windowMoved(HWND window, int x, int y);

// --- Views of the core's models ---

enum class WindowKind : uint8_t { Normal, Dialog, Control };

struct WindowView {
  HWND handle;
  WindowKind kind;
  HWND parent;       // a dialog's owner, a control's dialog, 0 for a top-level window
  const char* text;  // title, caption or control text; valid until the window changes
  DWORD style;
  int x, y, cx, cy;  // pixels for windows; dialog units for dialogs and controls
  bool visible;
  bool enabled;
  HMENU menu;
};
bool windowView(HWND window, WindowView* view);
// The program's main window: the first top-level window of ours, not a dialog, still alive.
HWND mainWindow();
// Where a popup menu tracked at (x, y) with `flags` (1: meant for an upper-right corner, its
// right edge at x; otherwise its left edge at x) is to lie wholly: the monitor of that corner.
RECT popupArea(int x, int y, UINT flags);

struct MenuItemView {
  UINT flags;     // MF_POPUP, MF_SEPARATOR, MF_GRAYED, MF_DISABLED, MF_CHECKED
  UINT id;        // the command id (0 for popups and separators)
  HMENU submenu;  // for MF_POPUP
  const char* text;
};
bool menuItemView(HMENU menu, int position, MenuItemView* view);

// A dialog and its controls, in template order.
const DialogTemplate* dialogTemplateOf(HWND dialog);
int dialogControlCount(HWND dialog);
HWND dialogControlAt(HWND dialog, int index);

struct ControlView {
  HWND handle;
  int id;
  ControlClass controlClass;
  DWORD style;
  const char* text;   // edit text, button or static label
  int x, y, cx, cy;   // dialog units
  bool enabled;
  bool focused;
  int checked;        // buttons: 0 or 1
  int textLimit;      // edits
  int itemCount;      // list boxes
  int selection;      // list boxes: -1 for none
};
bool controlView(HWND control, ControlView* view);
const char* listItem(HWND control, int index);   // nullptr beyond the items

// What the last paint of a window drew: the DrawText calls between BeginPaint and EndPaint.
constexpr int kMaxPaintTexts = 4;
struct PaintedText {
  const char* text;
  int length;
  RECT rect;
  UINT format;
};
struct PaintRecord {
  int count;
  PaintedText texts[kMaxPaintTexts];
};
// nullptr for a window that has never been painted. Valid until the window paints again.
const PaintRecord* paintRecord(HWND window);

// Breaks `text` as DrawText with DT_WORDBREAK does for a rectangle `width` pixels wide,
// measuring with the backend's textExtent: calls `line(start, length, context)` for every
// line in order. Returns the number of lines.
int breakLines(const char* text, int length, int width,
               void (*line)(const char* start, int length, void* context), void* context);

}  // namespace platform
