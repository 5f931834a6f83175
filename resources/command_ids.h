// File: resources/command_ids.h
// The WM_COMMAND ids of the main window, defined once: the items of QMMAINMENU
// (resources/main_menu.h), the requests the keyboard hook posts (show the popup, type
// completion N), and the ranges of the submenus built at run time. shell/main_commands.cpp
// runs them.
#pragma once

namespace qm {

namespace command_ids {
constexpr unsigned kOff = 11;
constexpr unsigned kAbout = 13;
constexpr unsigned kExit = 14;
constexpr unsigned kOptions = 15;
constexpr unsigned kSaveOptions = 16;
constexpr unsigned kSetupApplication = 17;
constexpr unsigned kLoad = 21;
constexpr unsigned kSave = 22;
constexpr unsigned kSaveAs = 23;
constexpr unsigned kSubtract = 34;
constexpr unsigned kAddPhrase = 35;
constexpr unsigned kEdit = 36;
constexpr unsigned kShowPopup = 100;          // posted by the keyboard hook
constexpr unsigned kFirstCompletion = 101;    // completion i (popup entry i, Control+A + i)
constexpr unsigned kLastCompletion = 140;     // 40 candidates at most
constexpr unsigned kFirstUnsetup = 200;       // the Un-Setup submenu: set-up application i
constexpr unsigned kLastUnsetup = 224;
constexpr unsigned kAdd = 250;
constexpr unsigned kFirstAddedRemoval = 251;  // the added-dictionary submenu: dictionary i
constexpr unsigned kLastAddedRemoval = 275;
}  // namespace command_ids

}  // namespace qm
