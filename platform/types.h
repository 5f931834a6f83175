// File: platform/types.h
// The handle types, integer types and records of our platform layer (namespace `platform`).
// Everything here is plain data; the operations are in window_api.h, menu_api.h,
// dialog_api.h, hook_api.h, keyboard_api.h, system_api.h. Start with platform/platform.h.
//
// How to use the platform layer:
//   - include "platform/platform.h" and write `using namespace platform;` or qualify names;
//   - handles are pointer-sized opaque values; 0 (nullptr) is "none". Compare them, store them,
//     never look inside. No handle is ever written to a file.
//   - Window handles of the program's own windows (made by CreateWindow and DialogBox) lie in
//     a range that no backend uses for other applications' windows (isOwnWindow tells them
//     apart); a backend hands out handles below kOwnWindowBit for other applications (an X
//     window id fits: it is below 0x20000000).
//   - WM_COMMAND carries the command or control id in the low word of wParam and the
//     notification code in the high word; lParam is the control's handle (0 for menus and for
//     posted commands). Read them with commandId(wParam) and commandCode(wParam).
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using UINT = unsigned int;
using BOOL = int;
using LONG = int32_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using UINT_PTR = uintptr_t;
using LONG_PTR = intptr_t;

constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;

// Opaque handle types: pointers to incomplete types, so that each kind is its own type.
struct WindowHandle;
struct MenuHandle;
struct InstanceHandle;
struct IconHandle;
struct CursorHandle;
struct GdiObjectHandle;
struct DeviceContextHandle;
struct HookHandle;
using HWND = WindowHandle*;
using HMENU = MenuHandle*;
using HINSTANCE = InstanceHandle*;
using HICON = IconHandle*;
using HCURSOR = CursorHandle*;
using HGDIOBJ = GdiObjectHandle*;
using HBRUSH = GdiObjectHandle*;
using HDC = DeviceContextHandle*;
using HHOOK = HookHandle*;   // a keyboard hook chain value

// Handles of the program's own windows have this bit set (and lie below 0x80000000, so
// they also fit a 32-bit value). Other applications' windows never do.
constexpr uintptr_t kOwnWindowBit = 0x40000000u;

inline HWND windowFromId(uintptr_t id) { return reinterpret_cast<HWND>(id); }
inline uintptr_t windowId(HWND window) { return reinterpret_cast<uintptr_t>(window); }
inline bool isOwnWindow(HWND window) { return (windowId(window) & kOwnWindowBit) != 0; }

constexpr WORD LOWORD(uintptr_t value) { return static_cast<WORD>(value & 0xFFFF); }
constexpr WORD HIWORD(uintptr_t value) { return static_cast<WORD>((value >> 16) & 0xFFFF); }
constexpr BYTE LOBYTE(uintptr_t value) { return static_cast<BYTE>(value & 0xFF); }
constexpr DWORD MAKELONG(WORD low, WORD high) { return static_cast<DWORD>(low) | (static_cast<DWORD>(high) << 16); }

// WM_COMMAND: the id (menu item, control, or the value a hook posts) and the notification.
constexpr WORD commandId(WPARAM wParam) { return LOWORD(wParam); }
constexpr WORD commandCode(WPARAM wParam) { return HIWORD(wParam); }
constexpr WPARAM makeCommand(WORD id, WORD code) { return MAKELONG(id, code); }

struct POINT {
  int x;
  int y;
};

struct SIZE {
  int cx;
  int cy;
};

struct RECT {
  int left;
  int top;
  int right;
  int bottom;
};

struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
};

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using DLGPROC = BOOL (*)(HWND, UINT, WPARAM, LPARAM);
using HOOKPROC = LRESULT (*)(int code, WPARAM wParam, LPARAM lParam);

// The program entry of a task, as runTask calls it (system_api.h).
using WinMainProc = int (*)(HINSTANCE instance, HINSTANCE previous, const char* commandLine,
                            int showCommand);

struct WNDCLASS {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;   // extra bytes; each long at index 0, 4, ... holds a pointer-sized value
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  const char* lpszMenuName;
  const char* lpszClassName;
};

// lParam of WM_NCCREATE and WM_CREATE points to this; the creation parameter comes first.
struct CREATESTRUCT {
  void* lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int cy;
  int cx;
  int y;
  int x;
  LONG style;
  const char* lpszName;
  const char* lpszClass;
};

struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;
  RECT rcPaint;
};

}  // namespace platform
