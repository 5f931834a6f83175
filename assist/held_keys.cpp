// The ordered queue of held-back keys and its replay.
#include "assist/held_keys.h"

#include "assist/assist_state.h"
#include "assist/hook_state.h"
#include "assist/keyboard_hook.h"
#include "assist/desktop_calls.h"
#include "engine/engine_state.h"
#include "engine/word_tracker.h"
#include "platform/messages.h"
#include "platform/virtual_keys.h"
#include "platform/window_api.h"

namespace qm {

namespace {

constexpr uint32_t kReleaseBit = 0x80000000u;

bool isModifier(unsigned virtualKey) {
  return virtualKey == platform::VK_SHIFT || virtualKey == platform::VK_CONTROL ||
         virtualKey == platform::VK_CAPITAL;
}

// A replayed key-down is translated by the application with Shift, Control and Caps Lock as
// they were when the user typed it, not as they are now: they are faked around its post, as
// a completion's characters are, and put back afterwards.
void post(const HeldKey& key) {
  const bool down = (key.keyData & kReleaseBit) == 0;
  if (!down || isModifier(key.virtualKey)) {
    postKey(assistState.hook.targetWindow, down, key.virtualKey, key.keyData);
    return;
  }
  uint8_t state[kKeyboardStateSize];
  readKeyboardState(state);
  const uint8_t saved[3] = {state[platform::VK_SHIFT], state[platform::VK_CONTROL],
                            state[platform::VK_CAPITAL]};
  state[platform::VK_SHIFT] = key.shift;
  state[platform::VK_CONTROL] = key.control;
  state[platform::VK_CAPITAL] = key.capital;
  writeKeyboardState(state);
  postKey(assistState.hook.targetWindow, true, key.virtualKey, key.keyData);
  platform::MSG message;
  platform::PeekMessage(&message, nullptr, 0, 0, platform::PM_NOREMOVE);
  readKeyboardState(state);
  state[platform::VK_SHIFT] = saved[0];
  state[platform::VK_CONTROL] = saved[1];
  state[platform::VK_CAPITAL] = saved[2];
  writeKeyboardState(state);
}

}  // namespace

bool holdKey(unsigned virtualKey, uint32_t keyData, bool tracked, TrackerEvent event,
             int16_t value) {
  HeldKeys* held = &assistState.hook.heldKeys;
  if (held->count == kHeldKeyCapacity) return false;
  uint8_t state[kKeyboardStateSize];
  readKeyboardState(state);
  held->keys[held->count++] = {virtualKey,
                               keyData,
                               held->choiceMade,
                               tracked,
                               event,
                               value,
                               state[platform::VK_SHIFT],
                               state[platform::VK_CONTROL],
                               state[platform::VK_CAPITAL]};
  return true;
}

void replayKeysBeforeChoice() {
  HeldKeys* held = &assistState.hook.heldKeys;
  int kept = 0;
  for (int i = 0; i < held->count; ++i) {
    const HeldKey& key = held->keys[i];
    if (key.afterChoice)
      held->keys[kept++] = key;
    else
      post(key);
  }
  held->count = kept;
}

void replayKeysAfterChoice() {
  HeldKeys* held = &assistState.hook.heldKeys;
  if (!held->choiceMade) return;
  held->choiceMade = false;
  bool anyTracked = false;
  int kept = 0;
  for (int i = 0; i < held->count; ++i) {
    const HeldKey key = held->keys[i];
    if (!key.afterChoice) {
      held->keys[kept++] = key;  // held by a popup still to close: it replays them
      continue;
    }
    post(key);
    if (key.tracked) {
      trackKey(engineState, key.event, key.value);
      anyTracked = true;
    }
  }
  held->count = kept;
  if (anyTracked && !assistState.hook.popupShown && popupWanted(engineState)) requestPopup();
}

}  // namespace qm
