// File: platform/win32/native.h
// The Windows headers, for the backend's files only. Include it after the platform headers:
// the system's macros (WM_KEYDOWN, MB_OK, LOWORD, TRUE, ...) then stand for values that the
// platform core defines alike, and inside namespace platform a bare HWND stays the core's
// handle while ::HWND names a native window.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
