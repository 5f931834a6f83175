// The key bindings of the program, and the table of taken keys built from them.
#include "assist/taken_keys.h"

#include "engine/entry_letters.h"
#include "platform/virtual_keys.h"

namespace qm {

namespace {

using platform::KeyUse;
using platform::kTakenWithAlt;
using platform::kTakenWithControl;
using platform::kTakenWithShift;

// Which backends a binding is for.
enum class Backends : uint8_t {
  All,
  // The desktop's input method only, which sees the keys of the focused field alone: a key
  // the desktop keeps for itself never reaches it (Control+Alt+F7 switches virtual terminals
  // on a Wayland session), so the selection has a second key there.
  InputMethods,
};

// One binding: a key, or a run of keys from `firstKey` on, taken with exactly `modifiers`
// of Control and Alt (Shift either way unless kTakenWithShift asks for it). The keys of a
// ChooseEntry run name the popup's entries in order. Lone modifiers never belong here: they
// reach the application.
struct KeyBinding {
  KeyUse use;
  uint8_t firstKey;    // virtual key
  uint8_t keyCount;
  uint8_t modifiers;
  Backends backends;
};

// use                          first key        keys              modifiers                            for
constexpr KeyBinding kKeyBindings[] = {
    {KeyUse::SelectApplication, platform::VK_F7, 1,                kTakenWithControl | kTakenWithAlt,   Backends::All},
    {KeyUse::SelectApplication, platform::VK_F7, 1,                kTakenWithControl | kTakenWithShift, Backends::InputMethods},
    {KeyUse::ChooseEntry,       'A',             kChoosingLetters, kTakenWithControl,                   Backends::All},
};

constexpr int rowsOfAllBindings() {
  int rows = 0;
  for (const KeyBinding& binding : kKeyBindings) rows += binding.keyCount;
  return rows;
}
static_assert(rowsOfAllBindings() <= platform::kTakenKeyCapacity);

}  // namespace

platform::TakenKeys takenKeysFor(int shownEntries, bool letterPlusPlus, bool inputMethod) {
  platform::TakenKeys keys = {};
  for (const KeyBinding& binding : kKeyBindings) {
    if (binding.backends == Backends::InputMethods && !inputMethod) continue;
    for (int place = 0; place < binding.keyCount; ++place) {
      if (binding.use == KeyUse::ChooseEntry &&
          entryOfLetter(place, shownEntries, letterPlusPlus) < 0)
        continue;
      const uint8_t chosenPlace = binding.use == KeyUse::ChooseEntry ? static_cast<uint8_t>(place) : 0;
      keys.rows[keys.count++] = {static_cast<uint8_t>(binding.firstKey + place),
                                 binding.modifiers, binding.use, chosenPlace, ""};
    }
  }
  return keys;
}

}  // namespace qm
