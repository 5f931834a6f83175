// File: platform/taken_keys.h
// The keys the program takes from the applications, as a table the core hands to the
// backend (SetTakenKeys, hook_api.h) whenever it changes. A backend grabs, swallows or
// answers "taken" for exactly these rows and gives every other key to the application at
// once; it needs no knowledge of its own about which keys those are. The table is a plain
// value of fixed size: a backend that answers from a thread of its own keeps a copy.
// What goes into it is decided in assist/taken_keys.cpp.
#pragma once

#include <cstdint>

namespace platform {

// The modifiers a row asks for, in the bits of VkKeyScan's shift state.
constexpr uint8_t kTakenWithShift = 1;
constexpr uint8_t kTakenWithControl = 2;
constexpr uint8_t kTakenWithAlt = 4;

// Room for what a choice types: a whole listed word and its terminator.
constexpr int kTakenTextSize = 64;

// What the program does with a key it takes, which tells a backend how to keep it.
enum class KeyUse : uint8_t {
  // Selects the focused application. The application never gets this key, whatever the
  // hook does with it; taken for the whole run.
  SelectApplication,
  // Chooses an entry of the open popup. Kept from the application until the hook has
  // decided; a key the hook lets go reaches the application as typed, in order.
  ChooseEntry,
};

// One key the program takes: its virtual key pressed while exactly `modifiers` of Control
// and Alt are held. Shift may be held or not, unless the row asks for it (kTakenWithShift:
// only the input-method backends are handed such rows), and the locks are never looked at.
// Lone modifiers (Shift, Control, Alt, the locks) are never taken.
struct TakenKey {
  uint8_t virtualKey;
  uint8_t modifiers;   // kTakenWithControl | kTakenWithAlt, with kTakenWithShift
  KeyUse use;
  uint8_t place;       // ChooseEntry: the letter's place, 0 for the first; else 0
  // ChooseEntry: the text the choice types, the rest of the word in its own case (a backend
  // that commits text commits it at once, in order with the keys); else "".
  char text[kTakenTextSize];
};

constexpr int kTakenKeyCapacity = 32;
struct TakenKeys {
  TakenKey rows[kTakenKeyCapacity];
  int count;
};

bool operator==(const TakenKey& a, const TakenKey& b);
bool operator==(const TakenKeys& a, const TakenKeys& b);
inline bool operator!=(const TakenKeys& a, const TakenKeys& b) { return !(a == b); }

// The bits of kTakenWithControl, kTakenWithAlt and kTakenWithShift for the modifiers held.
uint8_t takenModifiers(bool controlDown, bool altDown, bool shiftDown = false);

// The row that takes `virtualKey` pressed with `modifiers` (takenModifiers; any other bit is
// ignored; Shift counts only for a row that asks for it), or nullptr when the key is not
// the program's.
const TakenKey* findTakenKey(const TakenKeys& keys, unsigned virtualKey, unsigned modifiers);

// The key as the user reads it, e.g. "Control+Alt+F7", in `buffer` (NUL-terminated, cut to
// `size`). Returns `buffer`.
const char* describeTakenKey(const TakenKey& key, char* buffer, int size);

}  // namespace platform
