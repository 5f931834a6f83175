// File: assist/held_keys.h
// The keys the hook holds back while the popup is open (heldKeys, assist/hook_state.h), kept
// in the order they were typed and replayed to targetWindow in that order: those typed before
// a choice once the popup has closed, before the completion; those typed after a choice with
// Control+letter once the completion is typed, so that the application sees the keys in the
// order the user pressed them.
#pragma once

#include <cstdint>

#include "engine/word_tracker.h"

namespace qm {

// Appends a key event. A key-down typed after a choice carries its word-tracker event
// (`tracked`), which reaches the tracker only at its replay. Returns false when the queue is
// full: the caller lets the key go on at once.
bool holdKey(unsigned virtualKey, uint32_t keyData, bool tracked, TrackerEvent event,
             int16_t value);

// Posts the held keys typed before the choice (all of them when there was none) to
// targetWindow and removes them; the keys after the choice stay for replayKeysAfterChoice.
void replayKeysBeforeChoice();

// After a choice's completion has been typed (or found empty): posts the keys typed after
// the choice, hands their events to the word tracker, and asks for a fresh popup when the
// tracker then wants one. Does nothing when no choice is pending.
void replayKeysAfterChoice();

}  // namespace qm
