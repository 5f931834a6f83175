// File: assist/completion_popup.h
// The completion popup: a popup menu of lettered completions in an upper corner of the
// screen (on a desktop of several monitors, of the monitor that holds the caret), away from
// the application's caret, while the application keeps the focus. The
// main window calls showCompletionPopup for WM_COMMAND 100; the menu is built, tracked and
// destroyed within the call. Shares targetWindow and the held keys with the hook.
#pragma once

#include <cstdint>

#include "engine/dictionary_buffer.h"
#include "platform/types.h"
#include "resources/command_ids.h"

namespace qm {

constexpr unsigned kPopupTitleId = 65535;           // chosen like any item; nothing handles it
constexpr const char* kPopupTitle = "Control + Letter";
constexpr unsigned kFirstEntryId = command_ids::kFirstCompletion;   // entry i: this + i
constexpr int kPopupTop = 10;                       // y of the menu's top edge
constexpr unsigned kUpperRightFlags = 1;
constexpr unsigned kUpperLeftFlags = 2;

// Where the menu goes: its x and the corner flags for the backend.
struct PopupCorner {
  int x;
  unsigned flags;
};

// Upper-right when `location` is positive, or when it is 0 and the caret's screen x lies
// left of the middle of the screen; upper-left otherwise.
PopupCorner choosePopupCorner(int16_t location, int caretScreenX, int16_t width);

// Unless a popup is open already: builds the candidates of `list`, shows them (after the
// title item when menuTitle is on, at most the list's popupItemLimit entries) with `owner`
// receiving the choice, and once the menu has closed posts the keys that the hook held back
// before any choice to targetWindow, in the order they were typed. Returns 0.
int16_t showCompletionPopup(DictionaryBuffer* list, platform::HWND owner);

}  // namespace qm
