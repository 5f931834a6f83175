// File: platform/platform.h
// Our own small platform layer, in namespace `platform`: include this one header. It gives
// the operations the program calls by their usual names (CreateWindow, GetMessage,
// TrackPopupMenu, DialogBox, SetWindowsHook, ToAscii, ...) over our own handle types and
// constants. Which backend runs (the simulated desktop or X11) is decided by the build; no
// caller can tell. Read types.h first (handles, WM_COMMAND packing), then the *_api.h file
// of what you need:
//   window_api.h    windows, the message queue and loops, painting, focus, caret, capture
//   menu_api.h      menus and the tracked popup menu
//   dialog_api.h    dialogs from templates, controls, DlgDirList, MessageBox
//   hook_api.h      the keyboard hook chain
//   keyboard_api.h  keyboard state, ToAscii, VkKeyScan, OemKeyScan, character classes
//   system_api.h    runTask and exit handlers, GetModuleFileName, screen size, helpers
//   file_services.h path split and merge, findFirst
//   platform_state.h resetPlatformState and fault switches for tests
// Backends implement backend.h and use backend_services.h.
#pragma once

#include "platform/dialog_api.h"
#include "platform/file_services.h"
#include "platform/hook_api.h"
#include "platform/keyboard_api.h"
#include "platform/menu_api.h"
#include "platform/messages.h"
#include "platform/platform_state.h"
#include "platform/resource_types.h"
#include "platform/styles.h"
#include "platform/system_api.h"
#include "platform/types.h"
#include "platform/virtual_keys.h"
#include "platform/window_api.h"
