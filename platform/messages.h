// File: platform/messages.h
// Message numbers, notification codes, control messages and the results of message boxes
// and dialogs of our platform layer. Plain constants; see platform/platform.h to start.
// The values are our own choice except where a caller relies on a number (EN_CHANGE 0x300,
// LBN_SELCHANGE 1, LBN_DBLCLK 2, IDOK 1, IDCANCEL 2, IDYES 6, IDNO 7).
#pragma once

#include "platform/types.h"

namespace platform {

// Window messages.
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;        // lParam: CREATESTRUCT*; return -1 to refuse
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;          // sent by CreateWindow after WM_CREATE
constexpr UINT WM_SIZE = 0x0005;          // sent by CreateWindow after WM_CREATE
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_ENABLE = 0x000A;
constexpr UINT WM_SETTEXT = 0x000C;       // lParam: const char*
constexpr UINT WM_GETTEXT = 0x000D;       // wParam: buffer size n (copies n - 1 and a NUL)
constexpr UINT WM_GETTEXTLENGTH = 0x000E;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUERYENDSESSION = 0x0011;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ENDSESSION = 0x0016;    // wParam nonzero: the session ends
constexpr UINT WM_SHOWWINDOW = 0x0018;
constexpr UINT WM_NCCREATE = 0x0081;      // sent before WM_CREATE; return 0 to refuse
constexpr UINT WM_NCDESTROY = 0x0082;
constexpr UINT WM_KEYDOWN = 0x0100;       // wParam: virtual key; lParam: key data
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;          // made by TranslateMessage
constexpr UINT WM_SYSKEYDOWN = 0x0104;    // a key-down while Alt is held
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_INITDIALOG = 0x0110;    // wParam: the control that gets the focus
constexpr UINT WM_COMMAND = 0x0111;       // wParam: makeCommand(id, code); lParam: control
constexpr UINT WM_SYSCOMMAND = 0x0112;    // wParam: SC_CLOSE, ...
constexpr UINT WM_USER = 0x0400;

// WM_SYSCOMMAND values.
constexpr WPARAM SC_CLOSE = 0xF060;

// Key data in lParam of key messages and of the keyboard hook: repeat count in bits 0-15,
// scan code in bits 16-23, Alt held in bit 29, previous state (down) in bit 30, release in 31.
constexpr LPARAM kKeyAltBit = LPARAM(1) << 29;
constexpr LPARAM kKeyPreviousBit = LPARAM(1) << 30;
constexpr LPARAM kKeyReleaseBit = LPARAM(1) << 31;

// Notification codes (high word of wParam of WM_COMMAND).
constexpr WORD BN_CLICKED = 0;
constexpr WORD EN_CHANGE = 0x0300;
constexpr WORD LBN_SELCHANGE = 1;
constexpr WORD LBN_DBLCLK = 2;

// Edit control messages.
constexpr UINT EM_LIMITTEXT = 0x00C5;     // wParam: most characters the user may enter; 0: no limit
constexpr UINT EM_GETLIMITTEXT = 0x00D5;

// Button messages.
constexpr UINT BM_GETCHECK = 0x00F0;
constexpr UINT BM_SETCHECK = 0x00F1;      // wParam: 0 unchecked, 1 checked
constexpr UINT BM_CLICK = 0x00F5;         // as a user's click: changes state and notifies

// List box messages.
constexpr UINT LB_ADDSTRING = 0x0180;     // lParam: const char*; returns the index
constexpr UINT LB_DELETESTRING = 0x0182;
constexpr UINT LB_RESETCONTENT = 0x0184;
constexpr UINT LB_SETCURSEL = 0x0186;     // wParam: index, or -1 for none
constexpr UINT LB_GETCURSEL = 0x0188;     // LB_ERR when nothing is selected
constexpr UINT LB_GETTEXT = 0x0189;       // wParam: index; lParam: char* (no size: use LB_GETTEXTLEN)
constexpr UINT LB_GETTEXTLEN = 0x018A;
constexpr UINT LB_GETCOUNT = 0x018B;
constexpr UINT LB_FINDSTRINGEXACT = 0x01A2;  // wParam: start after (-1: from the top); case-insensitive
constexpr LRESULT LB_ERR = -1;

// PeekMessage flags.
constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;

// Hooks.
constexpr int WH_KEYBOARD = 2;
constexpr int HC_ACTION = 0;

// Results of message boxes and the usual button ids of dialogs.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Message box styles.
constexpr UINT MB_OK = 0x0000;
constexpr UINT MB_OKCANCEL = 0x0001;
constexpr UINT MB_ABORTRETRYIGNORE = 0x0002;
constexpr UINT MB_YESNOCANCEL = 0x0003;
constexpr UINT MB_YESNO = 0x0004;
constexpr UINT MB_RETRYCANCEL = 0x0005;
constexpr UINT MB_TYPEMASK = 0x000F;
constexpr UINT MB_ICONHAND = 0x0010;
constexpr UINT MB_ICONQUESTION = 0x0020;
constexpr UINT MB_ICONEXCLAMATION = 0x0030;
constexpr UINT MB_ICONINFORMATION = 0x0040;
constexpr UINT MB_ICONMASK = 0x00F0;
constexpr UINT MB_DEFBUTTON2 = 0x0100;
constexpr UINT MB_DEFBUTTON3 = 0x0200;
constexpr UINT MB_APPLMODAL = 0x0000;
constexpr UINT MB_SYSTEMMODAL = 0x1000;
constexpr UINT MB_TASKMODAL = 0x2000;

}  // namespace platform
