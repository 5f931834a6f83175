// File: engine/word_tracker.h
// The word tracker: turns the key events of an assisted application into the state of the
// engine record's two matchers, and learns finished words into its mainWordList. Its one
// value of its own is the record's runIsNoWord; the current word is exactMatcher's key. The
// keyboard hook calls `trackKey`, then `popupWanted`, each with engineState.
#pragma once

#include <cstdint>

namespace qm {

struct EngineState;

// What the keyboard hook makes of a key press for the tracker.
enum class TrackerEvent : int16_t {
  Char,      // value: the key's character (Enter as 10)
  Escape,    // Escape: the word goes on
  OtherKey,  // any key without a character of 1 to 127
  // A key whose character is outside ASCII (with an 8-bit code above 127 or with none, as a
  // letter of another alphabet), or a dead key that begins such a character.
  NonAscii,
};
// Values of a TrackerEvent::Char that are not characters.
constexpr int16_t DeleteChar = -1;
constexpr int16_t BackspaceChar = -2;

// Handles one key press: a word character extends the word (up to 59 characters; the 60th in
// a row ends the word and is dropped), Backspace drops the last character and rebuilds both
// matchers, Delete, a zero character and Escape change nothing, and everything else ends the
// word. Every value of `event` other than Char, Escape and NonAscii counts as OtherKey.
// A run of word characters that touches a NonAscii event (before or after it) is a fragment
// of a word of another language, never a word of its own: the characters typed before it
// are forgotten unlearned, and those after it are not fed (no popup, nothing learned) until
// the next word break. Backspace within such a run changes nothing.
void trackKey(EngineState& engine, TrackerEvent event, int16_t value);

// Forgets the current word without learning it: both matchers reset, and a run that touched
// a character outside ASCII is over. For a new focus window and new options.
void resetWordTracking(EngineState& engine);

// The run of word characters in progress does not reach the application whole under one
// keyboard layout (a key of it went to another client's keyboard grab, or the layout changed
// in the middle): what was typed of it is forgotten unlearned, and the word characters that
// follow are not fed (no popup, nothing learned) until the next word break, as for a run
// that touches a character outside ASCII.
void breakWord(EngineState& engine);

// Whether word characters were typed since the last word break (fed, or of a run that is
// no word).
bool wordInProgress(const EngineState& engine);

// True when some listed word begins with the typed prefix (in either case of its first letter
// while Ignore Lead Char. Case is on) and more than popupThreshold - 1 characters are typed.
bool popupWanted(const EngineState& engine);

// Ends the current word: learns it when it has at least minWordLength characters (unless a
// listed word begins with it), then resets both matchers.
void endWord(EngineState& engine);

// A to Z become a to z; a to z become A to Z; every other byte stays as it is.
char flipCase(char c);

}  // namespace qm
