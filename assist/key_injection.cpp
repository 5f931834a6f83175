// Posting a completion's characters to the application.
#include "assist/key_injection.h"

#include "assist/assist_state.h"
#include "assist/hook_state.h"
#include "assist/desktop_calls.h"
#include "assist/shift_table.h"
#include "engine/candidate_list.h"
#include "engine/dictionary_buffer.h"
#include "engine/engine_state.h"
#include "engine/word_tracker.h"
#include "platform/virtual_keys.h"
#include "platform/window_api.h"

namespace qm {

namespace {

// A letter takes its case from Shift and Caps Lock only when its key gives the upper case
// with Shift and the lower case without. Some layouts put a lower-case letter on a key's
// shifted place (the Italian key of \xE8 gives \xE9 with Shift): such a letter is typed as
// its key needs, as any other character.
CharKind kindOf(uint8_t c, bool keyNeedsShift) {
  if (!isLetter(c)) return CharKind::NotLetter;
  const bool upper = isUpperLetter(c);
  if (upper != keyNeedsShift) return CharKind::NotLetter;
  return upper ? CharKind::UpperLetter : CharKind::LowerLetter;
}

}  // namespace

int16_t postCharDown(uint8_t c) {
  const KeyForChar key = keyForChar(c);
  if (!key.exists) return 1;
  uint8_t state[kKeyboardStateSize];
  readKeyboardState(state);
  assistState.savedShiftState = state[platform::VK_SHIFT];
  const bool capsLockOn = (state[platform::VK_CAPITAL] & platform::kKeyToggled) != 0;
  const bool shiftDown = shiftDownFor(kindOf(c, key.needsShift), capsLockOn, key.needsShift);
  state[platform::VK_SHIFT] = shiftDown ? (assistState.savedShiftState | platform::kKeyDown)
                                        : (assistState.savedShiftState & ~platform::kKeyDown);
  writeKeyboardState(state);
  postKey(assistState.hook.targetWindow, true, key.virtualKey, keyDownData(key.scanWord));
  return 1;
}

int16_t postCharUp(uint8_t c) {
  const KeyForChar key = keyForChar(c);
  if (!key.exists) return 1;
  postKey(assistState.hook.targetWindow, false, key.virtualKey, keyUpData(key.scanWord));
  uint8_t state[kKeyboardStateSize];
  readKeyboardState(state);
  state[platform::VK_SHIFT] = assistState.savedShiftState;
  writeKeyboardState(state);
  return 1;
}

int16_t typeCompletion(int16_t index) {
  uint8_t state[kKeyboardStateSize];
  readKeyboardState(state);
  state[platform::VK_CONTROL] &= static_cast<uint8_t>(~platform::kKeyDown);
  writeKeyboardState(state);

  platform::SetCapture(assistState.hook.targetWindow);
  const char* text = suffixToType(engineState, index);
  for (const char* p = text; *p != '\0'; ++p) {
    const uint8_t c = static_cast<uint8_t>(*p);
    // Without a key for the character nothing is posted and Shift is left alone.
    if (!keyForChar(c).exists) continue;
    postCharDown(c);
    // Lets the application translate the key-down while the faked Shift is in place.
    platform::MSG message;
    platform::PeekMessage(&message, nullptr, 0, 0, platform::PM_NOREMOVE);
    postCharUp(c);
    // The application now shows the prefix and this character: the word tracker follows, so
    // that keys typed on extend the completed word, which is learned at its end.
    if (c < 128)
      trackKey(engineState, TrackerEvent::Char, static_cast<int16_t>(c));
    else
      trackKey(engineState, TrackerEvent::OtherKey, 0);
  }
  platform::ReleaseCapture();
  return 0;
}

}  // namespace qm
