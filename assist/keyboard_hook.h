// File: assist/keyboard_hook.h
// KBHOOK, the keyboard hook procedure: selection with Control+Alt+F7, the focus-change
// check, translation of key-downs for the word tracker, popup requests, and the routing of
// keys while the popup is open. Start-up installs it with SetWindowsHook(WH_KEYBOARD, KBHOOK)
// and stores the result in hookChainValue (assist/program_context.h). State: assist/hook_state.h.
#pragma once

#include <cstdint>

#include "engine/word_tracker.h"
#include "platform/types.h"
#include "resources/command_ids.h"

namespace qm {

// Command ids that the hook posts to the main window.
constexpr unsigned kShowPopupCommand = command_ids::kShowPopup;
// A choosing key: this + the letter's place (0 for the first letter), up to kLastCompletion.
constexpr unsigned kFirstLetterCommand = command_ids::kFirstCompletion;

// Handles one key event (wParam the virtual key, lParam the key data, bit 31 set for a
// release) before the application receives it. Returns 1 to discard the event, 0 to pass it
// on; before returning 0 it hands the event to the next hook with DefHookProc. Posts, never
// sends, its requests to mainWindowHandle. While no word list exists (before start-up has
// made one, after shutdown has released it) every event is passed on untouched. A key that
// the desktop says may be secret (TypingIsPrivate) is neither tracked nor completed: the word
// it belongs to is dropped, its rest after the secret keys too, and an open popup closes. A
// word typed partly under another keyboard layout (KeyboardLayoutSerial) is dropped as well.
platform::LRESULT KBHOOK(int code, platform::WPARAM wParam, platform::LPARAM lParam);

// Follows GetParent from `window` up to the window without a parent: that is `*top`, and
// `*depth` the number of steps. Window 0 gives (0, 0).
void topLevelAncestor(platform::HWND window, platform::HWND* top, int16_t* depth);

// The word tracker's event for a key-down: Delete as DeleteChar, a key that gives exactly one
// character below 128 as that character (Backspace as BackspaceChar, Enter as 10, Escape as
// an Escape event), everything else as OtherKey. A character above 127 writes the keyboard
// state read before the translation back.
struct KeyEvent {
  TrackerEvent event;
  int16_t value;
};
KeyEvent translateKey(unsigned virtualKey, uint32_t keyData);

// Hands the backend the keys the program takes from now on (assist/taken_keys.h): those of a
// popup of `shownEntries` entries (0: no popup is open) under the Letter ++ setting of the
// moment. The hook decides with the same table. Start-up calls it once the hook is in place,
// the popup as it opens and after it has closed.
void takeKeys(int shownEntries);
// Nothing is taken any more: the hook is about to be removed.
void takeNoKeys();

// Remembers the focus window as the one that gets the completion, and posts the popup
// request (WM_COMMAND 100) to the main window.
void requestPopup();

}  // namespace qm
