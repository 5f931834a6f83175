// File: platform/resource_types.h
// The shape of the program's resources as constexpr tables: menus (rows with a nesting
// depth), dialog templates (controls with kind, style, text, position and size in dialog
// units) and icons (XPM rows). resources/ holds the program's own tables; runTask installs
// them, and LoadMenu, DialogBox and LoadIcon look names up in them. Tests may install their
// own with setProgramResources.
#pragma once

#include <cstdint>

#include "platform/types.h"

namespace platform {

// One row of a menu template. Rows of depth d + 1 after an MF_POPUP row of depth d are the
// items of that popup. Separators have flags MF_SEPARATOR and no text.
struct MenuTemplateItem {
  uint8_t depth;
  UINT flags;
  WORD id;
  const char* text;
};

struct MenuTemplate {
  const char* name;
  const MenuTemplateItem* items;
  int count;
};

// The kinds of controls a dialog template can hold; the style bits choose the variant
// (BS_DEFPUSHBUTTON, BS_AUTOCHECKBOX, BS_AUTORADIOBUTTON, BS_GROUPBOX; ES_MULTILINE; ...).
enum class ControlClass : uint8_t { Button, Edit, Static, ListBox };

constexpr int kNoControlId = -1;   // statics and group boxes that nobody addresses

struct DialogItemTemplate {
  int id;
  ControlClass controlClass;
  DWORD style;   // WS_*, BS_*, ES_*, SS_*, LBS_* (WS_CHILD and WS_VISIBLE are implied)
  const char* text;
  int x, y, cx, cy;   // dialog units
};

struct DialogTemplate {
  const char* name;
  DWORD style;   // WS_POPUP, WS_CAPTION, WS_SYSMENU, DS_MODALFRAME
  int x, y, cx, cy;
  const char* caption;
  const char* fontName;   // nullptr: the system font
  int fontSize;
  const DialogItemTemplate* items;
  int count;
};

// An icon as XPM data ("W H colours 1", colour rows, pixel rows).
struct IconTemplate {
  const char* name;
  const char* const* xpm;
  int rows;
};

struct ResourceSet {
  const MenuTemplate* menus;
  int menuCount;
  const DialogTemplate* dialogs;
  int dialogCount;
  const IconTemplate* icons;
  int iconCount;
};

// Installs the resources that LoadMenu, DialogBox and LoadIcon search (nullptr: none).
void setProgramResources(const ResourceSet* resources);
const DialogTemplate* findDialogTemplate(const char* name);
const MenuTemplate* findMenuTemplate(const char* name);
const IconTemplate* findIconTemplate(const char* name);

}  // namespace platform
