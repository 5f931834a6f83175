// File: resources/control_ids.h
// The control ids of the dialog templates (resources/dialog_templates.h), defined once for
// the templates and for the dialog procedures in settings/ that read and answer them.
#pragma once

namespace qm {

// EDLINE_BOX, QMADDPHRASE, QMAPPSETUP and MLINEEDIT (which has no label).
namespace input_ids {
constexpr int kLabel = 102;
constexpr int kEdit = 101;
constexpr int kOk = 103;
constexpr int kCancel = 104;
}  // namespace input_ids

// FOPEN_BOX.
namespace file_ids {
constexpr int kNameLabel = 124;
constexpr int kName = 301;          // edit: file name or pattern
constexpr int kDirectoryLabel = 123;
constexpr int kDirectory = 302;     // static: the current directory
constexpr int kFilesLabel = 121;
constexpr int kFiles = 303;         // list box of files
constexpr int kDirectoriesLabel = 122;
constexpr int kDirectories = 304;   // list box of directories
constexpr int kOk = 1;
constexpr int kCancel = 2;
// Not a control of FOPEN_BOX: the Cancel id of the other dialogs, which the file dialog's
// procedure answers as Cancel too.
constexpr int kOtherCancel = 104;
}  // namespace file_ids

// SETQMATEOPT.
namespace options_ids {
constexpr int kAutomatic = 1005;      // radio buttons of the popup location
constexpr int kUpperRight = 1006;
constexpr int kUpperLeft = 1007;
constexpr int kAutoSave = 1008;
constexpr int kAutoReload = 1009;
constexpr int kProgrammingWindows = 1010;
constexpr int kPopupItemLimit = 1002;  // edit fields
constexpr int kMinWordLength = 1003;
constexpr int kPopupThreshold = 1004;
constexpr int kMenuTitle = 1011;
constexpr int kLetterPlusPlus = 1012;
constexpr int kIgnoreLeadCharCase = 1013;
constexpr int kOk = 103;
constexpr int kCancel = 104;
}  // namespace options_ids

}  // namespace qm
