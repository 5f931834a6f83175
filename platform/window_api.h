// File: platform/window_api.h
// The program's own windows and its message queue: classes, CreateWindow, the posted-message
// queue and the loops that read it, painting. The core keeps every window of the program
// (main window, dialogs and their controls) in fixed storage; handles stay valid until
// DestroyWindow. Other applications' windows are the backend's; the calls here that take
// any window (GetParent, GetWindowText, PostMessage, GetFocus, ...) pass those on to it.
//
// Waiting: GetMessage with an empty queue, and every modal loop (DialogBox, MessageBox,
// TrackPopupMenu), calls the backend's wait, which delivers outside events (key events to
// the keyboard hook first, clicks and typing to our windows) and returns. PeekMessage lets
// the other applications run but delivers no input. Nothing ever interrupts the program's
// own code: there is one thread.
#pragma once

#include "platform/messages.h"
#include "platform/styles.h"
#include "platform/types.h"

namespace platform {

// Classes. Returns nonzero on success; 0 when the class exists already or no room is left.
WORD RegisterClass(const WNDCLASS* windowClass);

// Creates a window of a registered class. Sends WM_NCCREATE, WM_CREATE (lParam points to a
// CREATESTRUCT whose first field is `param`), then WM_SIZE and WM_MOVE, all during the call.
// Returns 0 when the class is unknown, no room is left, or WM_NCCREATE returns 0 or WM_CREATE
// returns -1. The window is hidden unless `style` holds WS_VISIBLE. `menu` becomes its menu
// bar (destroyed with the window). The window's extra bytes start as zero.
HWND CreateWindow(const char* className, const char* caption, DWORD style, int x, int y,
                  int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                  void* param);

// Sends WM_DESTROY (children first get theirs after the parent), drops the messages posted
// to the window, destroys its menu bar, frees the handle. Returns FALSE for a handle that is
// not one of our windows.
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);   // ours or another application's
BOOL ShowWindow(HWND window, int showCommand);   // returns whether it was visible before
BOOL UpdateWindow(HWND window);   // sends WM_PAINT now when the window needs painting
BOOL EnableWindow(HWND window, BOOL enable);   // returns whether it was disabled before

// The window longs: pointer-sized values at index 0, 4, ... below the class's cbWndExtra.
// An index outside gives 0 and changes nothing. SetWindowLong returns the previous value.
LONG_PTR GetWindowLong(HWND window, int index);
LONG_PTR SetWindowLong(HWND window, int index, LONG_PTR value);

// Titles. GetWindowText copies at most size - 1 characters and a NUL and returns the number
// copied (0 and nothing written when size < 1); it also reads other applications' titles.
BOOL SetWindowText(HWND window, const char* text);
int GetWindowText(HWND window, char* buffer, int size);
int GetWindowTextLength(HWND window);
// The window's class name, as GetWindowText copies (at most size - 1 characters and a NUL);
// for our own windows the registered class, for other applications' what the backend tells
// (empty where it knows none).
int GetClassName(HWND window, char* buffer, int size);

// Relations and coordinates. GetParent of a dialog is its owner; of a control, its dialog.
HWND GetParent(HWND window);
HWND GetFocus();   // ours or another application's; 0 for none
HWND SetFocus(HWND window);   // returns the window that had the focus
BOOL GetClientRect(HWND window, RECT* rect);
BOOL ClientToScreen(HWND window, POINT* point);
BOOL GetCaretPos(POINT* point);   // the caret, in client coordinates of the window owning it
HWND SetCapture(HWND window);   // mouse input to `window`; returns the previous capture
BOOL ReleaseCapture();

// Messages. SendMessage calls the window procedure at once (a dialog's procedure for a
// dialog, the built-in control for a control) and returns its result; 0 for a window that
// is not ours. PostMessage queues for our windows and hands other applications' windows
// to the backend; FALSE when the queue is full or the window does not exist.
LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);

// Waits until a message for `window` (0: any) in [first, last] (0, 0: any) is there and
// removes it. Returns 0 when the message is WM_QUIT (its wParam is the exit code), else
// nonzero. With nothing posted, a window that needs painting gets a WM_PAINT.
BOOL GetMessage(MSG* message, HWND window, UINT first, UINT last);
// Lets other applications run, then looks at the queue without waiting. Returns whether a
// message was there (removed with PM_REMOVE, left with PM_NOREMOVE).
BOOL PeekMessage(MSG* message, HWND window, UINT first, UINT last, UINT flags);
BOOL TranslateMessage(const MSG* message);   // posts WM_CHAR for a key-down that gives one
LRESULT DispatchMessage(const MSG* message);

// Default handling: WM_CLOSE destroys the window; WM_SYSCOMMAND SC_CLOSE sends WM_CLOSE;
// WM_PAINT validates; WM_NCCREATE and WM_QUERYENDSESSION give TRUE; the text messages work on
// the window's title; anything else gives 0. Safe with any handle.
LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Painting. The text drawn between BeginPaint and EndPaint is kept as the window's paint
// record (see paintRecord in backend_services.h): that is what a backend shows and what a
// test reads. InvalidateRect marks the window for painting (rect 0: all of it).
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);
DWORD GetTextExtent(HDC dc, const char* text, int length);   // MAKELONG(width, height)
// Draws `length` characters (-1: up to the NUL) into `rect`; DT_WORDBREAK breaks lines at
// CR LF and wraps at blanks. Returns the height of the text drawn.
int DrawText(HDC dc, const char* text, int length, RECT* rect, UINT format);

}  // namespace platform
