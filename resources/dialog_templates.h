// File: resources/dialog_templates.h
// The program's dialog templates as tables: for each dialog its place, size and caption, and
// its controls in template order (which is also the order of creation and of tabbing), with
// ids, kinds, styles, texts, positions and sizes in dialog units. settings/ runs them.
#pragma once

#include <iterator>

#include "platform/resource_types.h"
#include "platform/styles.h"
#include "resources/control_ids.h"

namespace qm {

namespace dialog_styles {
using namespace platform;
// Every dialog is a modal popup with a caption and a system menu.
inline constexpr DWORD kDialog = WS_POPUP | WS_CAPTION | WS_SYSMENU;
inline constexpr DWORD kModalFrameDialog = DS_MODALFRAME | kDialog;
inline constexpr DWORD kMultiLineEdit = ES_MULTILINE | WS_BORDER | ES_AUTOHSCROLL | ES_OEMCONVERT;
inline constexpr DWORD kSingleLineEdit = WS_BORDER | ES_AUTOHSCROLL | ES_OEMCONVERT;
inline constexpr DWORD kFileList = LBS_SORT | LBS_NOTIFY | WS_VSCROLL | WS_BORDER;
inline constexpr DWORD kEditorEdit = ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL | WS_BORDER | WS_TABSTOP;
}  // namespace dialog_styles

using platform::ControlClass;
using platform::DialogItemTemplate;
using platform::DialogTemplate;
using platform::kNoControlId;

inline constexpr const char kEditorCaption[] = "Quillmate Dictionary [new line = Ctrl-Enter]";

// EDLINE_BOX: the input dialog's default, a multi-line input field.
inline constexpr DialogItemTemplate kEdlineBoxItems[] = {
    // id, class, style, text, x, y, cx, cy
    {input_ids::kLabel, ControlClass::Static, platform::SS_RIGHT, "Input:", 4, 9, 22, 12},
    {input_ids::kEdit, ControlClass::Edit, dialog_styles::kMultiLineEdit, "", 32, 6, 120, 22},
    {input_ids::kOk, ControlClass::Button, platform::BS_DEFPUSHBUTTON, "OK", 53, 30, 32, 12},
    {input_ids::kCancel, ControlClass::Button, platform::BS_PUSHBUTTON, "Cancel", 110, 30, 32, 12},
};

// QMADDPHRASE: as EDLINE_BOX with a single-line edit.
inline constexpr DialogItemTemplate kAddPhraseItems[] = {
    {input_ids::kLabel, ControlClass::Static, platform::SS_RIGHT, "Input:", 4, 9, 22, 12},
    {input_ids::kEdit, ControlClass::Edit, dialog_styles::kSingleLineEdit, "", 32, 6, 120, 12},
    {input_ids::kOk, ControlClass::Button, platform::BS_DEFPUSHBUTTON, "OK", 53, 30, 32, 12},
    {input_ids::kCancel, ControlClass::Button, platform::BS_PUSHBUTTON, "Cancel", 110, 30, 32, 12},
};

// QMAPPSETUP: the title of the application to set up.
inline constexpr DialogItemTemplate kAppSetupItems[] = {
    {input_ids::kLabel, ControlClass::Static, platform::SS_RIGHT, "Input:", 4, 9, 22, 12},
    {input_ids::kEdit, ControlClass::Edit, dialog_styles::kSingleLineEdit, "", 32, 6, 120, 12},
    {input_ids::kOk, ControlClass::Button, platform::BS_DEFPUSHBUTTON, "OK", 47, 25, 32, 12},
    {input_ids::kCancel, ControlClass::Button, platform::BS_PUSHBUTTON, "Cancel", 106, 25, 32, 12},
};

// FOPEN_BOX: the file dialog; its caption is set when it runs.
inline constexpr DialogItemTemplate kFileOpenItems[] = {
    {file_ids::kNameLabel, ControlClass::Static, platform::SS_LEFT, "File&name:", 8, 8, 34, 8},
    {file_ids::kName, ControlClass::Edit, platform::WS_BORDER | platform::ES_AUTOHSCROLL, "", 44, 6, 92, 12},
    {file_ids::kDirectoryLabel, ControlClass::Static, platform::SS_LEFT, "Directory:", 8, 22, 36, 8},
    {file_ids::kDirectory, ControlClass::Static, platform::SS_LEFT, "", 44, 22, 92, 8},
    {file_ids::kFilesLabel, ControlClass::Static, platform::SS_LEFT, "&Files:", 8, 36, 22, 8},
    {file_ids::kFiles, ControlClass::ListBox, dialog_styles::kFileList, "", 8, 48, 59, 81},
    {file_ids::kDirectoriesLabel, ControlClass::Static, platform::SS_LEFT, "&Directories:", 76, 36, 42, 8},
    {file_ids::kDirectories, ControlClass::ListBox, dialog_styles::kFileList, "", 76, 48, 59, 81},
    {file_ids::kOk, ControlClass::Button, platform::BS_DEFPUSHBUTTON, "OK", 148, 5, 40, 14},
    {file_ids::kCancel, ControlClass::Button, platform::BS_PUSHBUTTON, "Cancel", 148, 24, 40, 14},
};

// MLINEEDIT: the dictionary editor, one entry per line.
inline constexpr DialogItemTemplate kEditorItems[] = {
    {input_ids::kEdit, ControlClass::Edit, dialog_styles::kEditorEdit, "", 6, 6, 248, 150},
    {input_ids::kOk, ControlClass::Button, platform::BS_DEFPUSHBUTTON | platform::WS_TABSTOP, "OK", 70, 162, 40, 14},
    {input_ids::kCancel, ControlClass::Button, platform::BS_PUSHBUTTON | platform::WS_TABSTOP, "Cancel", 150, 162, 40, 14},
};

// SETQMATEOPT: the options.
inline constexpr DialogItemTemplate kOptionsItems[] = {
    {options_ids::kAutomatic, ControlClass::Button, platform::BS_AUTORADIOBUTTON, "Automatic", 10, 21, 64, 12},
    {options_ids::kUpperRight, ControlClass::Button, platform::BS_AUTORADIOBUTTON, "Upper-Right", 10, 33, 64, 12},
    {options_ids::kUpperLeft, ControlClass::Button, platform::BS_AUTORADIOBUTTON, "Upper-Left", 10, 45, 64, 12},
    {options_ids::kAutoSave, ControlClass::Button, platform::BS_AUTOCHECKBOX | platform::WS_TABSTOP, "Auto Save", 7, 92, 60, 12},
    {options_ids::kAutoReload, ControlClass::Button, platform::BS_AUTOCHECKBOX | platform::WS_TABSTOP, "Auto Reload", 7, 105, 60, 12},
    {options_ids::kProgrammingWindows, ControlClass::Button, platform::BS_AUTOCHECKBOX | platform::WS_TABSTOP, "Programming Windows", 7, 120, 87, 12},
    {options_ids::kPopupItemLimit, ControlClass::Edit, platform::WS_BORDER | platform::WS_TABSTOP, "", 172, 7, 16, 12},
    {options_ids::kMinWordLength, ControlClass::Edit, platform::WS_BORDER | platform::WS_TABSTOP, "", 172, 22, 16, 12},
    {options_ids::kPopupThreshold, ControlClass::Edit, platform::WS_BORDER | platform::WS_TABSTOP, "", 172, 37, 16, 12},
    {options_ids::kMenuTitle, ControlClass::Button, platform::BS_AUTOCHECKBOX | platform::WS_TABSTOP, "Menu Title", 111, 66, 56, 12},
    {options_ids::kLetterPlusPlus, ControlClass::Button, platform::BS_AUTOCHECKBOX | platform::WS_TABSTOP, "Letter ++", 111, 79, 52, 12},
    {options_ids::kOk, ControlClass::Button, platform::BS_DEFPUSHBUTTON | platform::WS_TABSTOP, "OK", 112, 119, 32, 17},
    {options_ids::kCancel, ControlClass::Button, platform::BS_PUSHBUTTON | platform::WS_TABSTOP, "Cancel", 160, 119, 32, 17},
    {kNoControlId, ControlClass::Static, platform::SS_LEFT, "Popup Item Limit", 103, 8, 60, 10},
    {kNoControlId, ControlClass::Static, platform::SS_LEFT, "Min. Word Length ", 103, 23, 66, 10},
    {kNoControlId, ControlClass::Static, platform::SS_LEFT, "Popup Threshold", 104, 38, 60, 10},
    {kNoControlId, ControlClass::Button, platform::BS_GROUPBOX, "Popup Locations", 4, 3, 76, 57},
    {kNoControlId, ControlClass::Button, platform::BS_GROUPBOX, "Dictionary", 3, 74, 96, 62},
    {options_ids::kIgnoreLeadCharCase, ControlClass::Button, platform::BS_AUTOCHECKBOX | platform::WS_TABSTOP, "Ignore Lead Char. Case", 111, 92, 92, 12},
};

inline constexpr DialogTemplate kDialogTemplates[] = {
    // name          style                              x   y   cx   cy  caption          font  size
    {"EDLINE_BOX", dialog_styles::kDialog, 54, 41, 165, 50, "Program Name", nullptr, 0,
     kEdlineBoxItems, static_cast<int>(std::size(kEdlineBoxItems))},
    {"QMADDPHRASE", dialog_styles::kDialog, 54, 41, 165, 50, "Add Phrase", nullptr, 0,
     kAddPhraseItems, static_cast<int>(std::size(kAddPhraseItems))},
    {"QMAPPSETUP", dialog_styles::kDialog, 55, 41, 165, 40, "Program Name", nullptr, 0,
     kAppSetupItems, static_cast<int>(std::size(kAppSetupItems))},
    {"FOPEN_BOX", dialog_styles::kDialog | platform::DS_SETFONT, 49, 39, 200, 136, "", "Helv", 8,
     kFileOpenItems, static_cast<int>(std::size(kFileOpenItems))},
    {"MLINEEDIT", dialog_styles::kDialog, 20, 20, 260, 182, kEditorCaption, nullptr, 0,
     kEditorItems, static_cast<int>(std::size(kEditorItems))},
    {"SETQMATEOPT", dialog_styles::kModalFrameDialog, 20, 31, 205, 145, "Quillmate Options", nullptr, 0,
     kOptionsItems, static_cast<int>(std::size(kOptionsItems))},
};

}  // namespace qm
