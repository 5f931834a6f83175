// File: assist/taken_keys.h
// The keys the program takes from the applications, as one table of bindings: the
// selection hotkey for the whole run and, while the popup is open, Control with each letter
// that chooses an entry. Each binding is one row of taken_keys.cpp. The keyboard hook hands
// the table to the backend whenever it changes (takeKeys, keyboard_hook.h) and decides with
// the same table what a key does, so the backend and the hook never disagree.
#pragma once

#include "platform/taken_keys.h"

namespace qm {

// The keys taken while a popup of `shownEntries` entries is open (0: none is), with
// Letter ++ as given: the selection hotkey (for an input method also Control+Shift+F7), and
// Control with each letter that chooses an entry (entryOfLetter): with Letter ++ every
// letter, without it the letters of the entries shown. A letter past them is not taken: it
// closes the popup and reaches the application. The rows' texts are left empty.
platform::TakenKeys takenKeysFor(int shownEntries, bool letterPlusPlus, bool inputMethod = false);

}  // namespace qm
