// File: platform/core_state.h
// Inside the platform core (not for callers): the records of our own windows, menus, the
// message queue, the hook chain and the modal loops, kept in fixed program-wide storage
// that resetPlatformState() clears. Each *_api.cpp works on these; start with WindowRecord.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/backend_services.h"
#include "platform/handle_table.h"
#include "platform/resource_types.h"
#include "platform/types.h"

namespace platform::core {

constexpr int kMaxWindows = 256;        // windows, dialogs and controls alive at once
constexpr int kMaxWindowLongs = 8;      // 32 extra bytes
constexpr int kMaxClasses = 16;
constexpr int kMaxMenus = 64;
constexpr int kMaxMenuItems = 64;
constexpr int kQueueSize = 512;
constexpr int kMaxHooks = 8;
constexpr int kMaxExitHandlers = 16;
constexpr int kDefaultEditLimit = 32767;
constexpr int kNoLimit = 0x7FFFFFFE;
constexpr uintptr_t kMenuBit = 0x20000000u;   // in every HMENU of ours

struct ClassRecord {
  bool used;
  std::string name;
  WNDCLASS wc;
};

struct WindowRecord {
  bool used = false;
  HWND handle = 0;
  WindowKind kind = WindowKind::Normal;
  uint32_t order = 0;          // creation serial
  WNDPROC proc = nullptr;      // Normal windows
  DLGPROC dialogProc = nullptr;  // dialogs
  HWND parent = 0;
  DWORD style = 0;
  int x = 0, y = 0, cx = 0, cy = 0;
  int clientCx = 0, clientCy = 0;
  std::string text;
  std::string className;   // Normal windows: the class they were created with
  bool visible = false;
  bool enabled = true;
  bool needsPaint = false;
  bool inPaint = false;
  HMENU menu = 0;
  int longCount = 0;
  LONG_PTR longs[kMaxWindowLongs] = {};
  // Paint record: the DrawText calls of the last paint.
  bool painted = false;
  int paintCount = 0;
  std::string paintTexts[kMaxPaintTexts];
  PaintRecord paint = {};
  int pendingCount = 0;
  std::string pendingTexts[kMaxPaintTexts];
  PaintedText pending[kMaxPaintTexts] = {};
  // Dialogs.
  const DialogTemplate* dialogTemplate = nullptr;
  std::vector<HWND> controls;
  bool ended = false;
  int result = 0;
  std::string lastPattern;
  // Controls.
  int id = 0;
  ControlClass controlClass = ControlClass::Static;
  int checked = 0;
  int limit = kDefaultEditLimit;
  std::vector<std::string> items;
  int selection = -1;
};

struct MenuItem {
  UINT flags;
  UINT id;
  HMENU submenu;
  std::string text;
};

struct MenuRecord {
  bool used = false;
  HMENU handle = 0;
  bool popup = false;
  std::vector<MenuItem> items;
};

struct HookRecord {
  HOOKPROC proc;
  uintptr_t serial;
};

struct PopupState {
  bool open = false;
  HMENU menu = 0;
  HWND owner = 0;
  int chosen = -1;
  bool dismissed = false;
};

struct MessageBoxState {
  int box;
  int result;
};

struct CoreState {
  std::array<ClassRecord, kMaxClasses> classes;
  HandleTable<WindowRecord, kMaxWindows, kOwnWindowBit, 0x3FFFFF> windows;
  HandleTable<MenuRecord, kMaxMenus, kMenuBit, 0x1FFFF> menus;
  std::array<MSG, kQueueSize> queue;
  int queueHead = 0;
  int queueCount = 0;
  bool quitPending = false;
  int quitCode = 0;
  // Some window may need painting: set wherever a window's needsPaint is set, cleared once a
  // look through the windows finds none (the message loop looks at every wait).
  bool paintMayBeDue = false;
  std::array<HookRecord, kMaxHooks> hooks;
  int hookCount = 0;
  uintptr_t hookSerial = 0;
  // The key event the chain is handling has reached the application already (a backend
  // that cannot hold it back says so); the hook then has nothing to hold or replay.
  bool keyEventReachedApplication = false;
  unsigned keyboardLayoutSerial = 0;   // counts keyboardLayoutChanged calls
  std::vector<HWND> dialogStack;
  PopupState popup;
  std::vector<MessageBoxState> boxes;
  int boxSerial = 0;
  HWND capture = 0;
  const ResourceSet* resources = nullptr;
  HINSTANCE instance = 0;
  void (*exitHandlers[kMaxExitHandlers])() = {};
  int exitHandlerCount = 0;
};

CoreState& state();
// The backend the program is linked with (backend()), looked up once.
Backend& linkedBackend();

// Windows.
WindowRecord* findWindow(HWND window);   // nullptr unless one of ours is alive
WindowRecord* allocateWindow(WindowKind kind);
void releaseWindow(WindowRecord* record);
void notifyChanged(HWND window);   // tells the presentation about a change of the window
void notifyParent(HWND control, WORD code);   // WM_COMMAND to the control's dialog
bool setWindowTextInternal(HWND window, const char* text, bool notify);

// Messages.
bool takeMessage(MSG* message, HWND window, UINT first, UINT last, bool remove);
// A message for a modal loop: a posted one, else a WM_PAINT for a window that needs it.
bool nextMessage(MSG* message);
void dropMessagesFor(HWND window);
bool isKeyMessage(UINT message);

// Dialog controls.
LRESULT controlProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT defaultDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
bool handleDialogKey(const MSG& message);   // Escape, Enter, Tab in a dialog
void destroyDialog(HWND dialog);

// Menus.
MenuRecord* findMenu(HMENU menu);


}  // namespace platform::core
