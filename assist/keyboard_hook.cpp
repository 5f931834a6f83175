// The keyboard hook procedure and its helpers.
#include "assist/keyboard_hook.h"

#include "assist/app_registry.h"
#include "assist/assist_state.h"
#include "assist/held_keys.h"
#include "assist/hook_state.h"
#include "assist/desktop_calls.h"
#include "assist/program_context.h"
#include "engine/candidate_list.h"
#include "engine/dictionary_buffer.h"
#include "engine/engine_state.h"
#include "engine/prefix_matcher.h"
#include "engine/word_tracker.h"
#include "platform/hook_api.h"
#include "platform/messages.h"
#include "platform/virtual_keys.h"
#include "platform/window_api.h"

#include <cstdio>

namespace qm {

namespace {

using platform::HWND;
using platform::LPARAM;
using platform::LRESULT;
using platform::WPARAM;

constexpr uint32_t kReleaseBit = 0x80000000u;
constexpr LPARAM kEscapeKeyData = 1;  // repeat count 1

LRESULT passOn(int code, WPARAM wParam, LPARAM lParam) {
  platform::DefHookProc(code, wParam, lParam, &assistState.context.hookChainValue);
  return 0;
}

void postToMain(platform::UINT message, WPARAM wParam, LPARAM lParam = 0) {
  platform::PostMessage(assistState.context.mainWindowHandle, message, wParam, lParam);
}

// Shift, Control and Caps Lock only change how other keys translate.
bool isModifierKey(unsigned virtualKey) {
  return virtualKey == platform::VK_SHIFT || virtualKey == platform::VK_CONTROL ||
         virtualKey == platform::VK_CAPITAL;
}

// The row of the table handed to the backend that takes this key with the modifiers held
// now, or nullptr.
const platform::TakenKey* takenKeyNow(unsigned virtualKey) {
  return platform::findTakenKey(
      assistState.hook.takenKeys, virtualKey,
      platform::takenModifiers(keyIsDown(platform::VK_CONTROL), keyIsDown(platform::VK_MENU),
                               keyIsDown(platform::VK_SHIFT)));
}

bool isTakenFor(const platform::TakenKey* taken, platform::KeyUse use) {
  return taken != nullptr && taken->use == use;
}

void checkSelectionHotkey(bool down, const platform::TakenKey* taken, HWND focus) {
  if (!down || !isTakenFor(taken, platform::KeyUse::SelectApplication)) return;
  topLevelAncestor(focus, &assistState.hook.selectedWindow, &assistState.hook.selectedDepth);
  postToMain(platform::WM_PAINT, 0);
  assistState.hook.assisting = 1;
  assistState.hook.assistanceOn = 1;
}

// Titles are read here only, when the focus has moved: a key of an application that stays
// focused costs one comparison.
void checkFocusChange(HWND focus) {
  if (!assistState.hook.assistanceOn || focus == assistState.hook.lastFocusWindow) return;
  assistState.hook.lastFocusWindow = focus;
  resetWordTracking(engineState);
  HWND top = nullptr;
  int16_t depth = 0;
  topLevelAncestor(focus, &top, &depth);
  // With nothing selected, having no focus at all (window 0, depth 0) is not the selection.
  if (assistState.hook.selectedWindow != nullptr && top == assistState.hook.selectedWindow &&
      depth == assistState.hook.selectedDepth)
    assistState.hook.assisting = 1;
  else
    assistState.hook.assisting = matchesWindow(top, depth);
  postToMain(platform::WM_PAINT, 0);
}

void translateAndTrack(unsigned virtualKey, uint32_t keyData) {
  assistState.hook.lastKeyDown = virtualKey;
  const KeyEvent key = translateKey(virtualKey, keyData);
  trackKey(engineState, key.event, key.value);
  if (!assistState.hook.popupShown && popupWanted(engineState)) requestPopup();
}

// A key the table takes to choose (Control with a letter that names an entry, with
// Letter ++ any letter) chooses at the open popup, unless the application got the key
// already (a backend that could not hold it back): then it closes the popup like any key.
bool choosesEntry(bool down, const platform::TakenKey* taken, bool reachedApplication) {
  return down && assistState.hook.popupShown && !reachedApplication &&
         isTakenFor(taken, platform::KeyUse::ChooseEntry);
}

// A key-down typed after a choice belongs after the completion: it is translated now, with
// the keyboard state of this moment, and held with its event for the tracker, which sees it
// once the completion is typed. Returns the key's result.
LRESULT holdAfterChoice(unsigned virtualKey, uint32_t keyData, WPARAM wParam, LPARAM lParam,
                        int code) {
  KeyEvent key = {TrackerEvent::OtherKey, 0};
  const bool tracked = virtualKey != assistState.hook.lastKeyDown && !isModifierKey(virtualKey);
  if (tracked) {
    assistState.hook.lastKeyDown = virtualKey;
    key = translateKey(virtualKey, keyData);
  }
  postToMain(platform::WM_KEYDOWN, platform::VK_ESCAPE, kEscapeKeyData);
  if (holdKey(virtualKey, keyData, tracked, key.event, key.value)) return 1;
  if (tracked) trackKey(engineState, key.event, key.value);
  return passOn(code, wParam, lParam);
}

// While the popup is open the assisted application's keys are held back and replayed in
// order once it has closed: Control is kept from it, a choosing key chooses an entry, any
// other key-down closes the popup. A key the application has already received is neither
// held nor replayed: a backend that takes only the keys of the table gives every other key
// to the application at once, Control included (an input method answers "not mine" for it),
// and only a backend whose hook decides every key (the simulated desktop) has them held
// here. A key that finds the queue full goes on at once.
LRESULT routeWhilePopupShown(bool down, unsigned virtualKey, const platform::TakenKey* taken,
                             uint32_t keyData, bool reachedApplication, int code, WPARAM wParam,
                             LPARAM lParam) {
  if (!down) {
    if (reachedApplication || holdKey(virtualKey, keyData, false, TrackerEvent::OtherKey, 0))
      return 1;
    return passOn(code, wParam, lParam);
  }
  if (virtualKey == platform::VK_CONTROL) {
    if (!reachedApplication) assistState.hook.swallowControlUp = 1;
    return 1;
  }
  postToMain(platform::WM_KEYDOWN, platform::VK_ESCAPE, kEscapeKeyData);
  if (choosesEntry(down, taken, reachedApplication)) {
    postToMain(platform::WM_COMMAND, kFirstLetterCommand + taken->place);
    assistState.hook.swallowLetterUp = virtualKey;
    assistState.hook.heldKeys.choiceMade = true;
    return 1;
  }
  if (!reachedApplication && !holdKey(virtualKey, keyData, false, TrackerEvent::OtherKey, 0))
    return passOn(code, wParam, lParam);
  if (virtualKey == platform::VK_SHIFT || virtualKey == platform::VK_CAPITAL ||
      virtualKey == platform::VK_ESCAPE)
    return 1;
  // A fresh popup for the prefix that now includes the key.
  if (popupWanted(engineState)) requestPopup();
  return 1;
}

// The popup belongs to the window it was asked for: once the focus is elsewhere it closes,
// and the key is handled as the new window's, whatever the hook decides for it.
void closePopupWhenFocusLeft(platform::HWND focus) {
  if (assistState.hook.popupShown && focus != assistState.hook.targetWindow)
    postToMain(platform::WM_KEYDOWN, platform::VK_ESCAPE, kEscapeKeyData);
}

// Keys that may be a secret (typed under another client's keyboard grab or into a password
// field) are neither learned nor completed: the word in progress is dropped without being
// learned, and an open popup closes.
void forgetSecretTyping(bool down, unsigned virtualKey, uint32_t keyData) {
  if (down && !isModifierKey(virtualKey)) {
    // The key went elsewhere: the word it belongs to never reaches the application whole,
    // neither what was typed of it before nor its rest after the grab. A character that
    // breaks words (a blank, Enter, punctuation) makes the next word the user's own again;
    // a key without a character changes nothing.
    const KeyEvent key = translateKey(virtualKey, keyData);
    const bool character = key.event == TrackerEvent::Char && key.value >= 1 && key.value <= 127;
    if (key.event == TrackerEvent::NonAscii || (character && !isWordBreak(key.value))) {
      breakWord(engineState);
    } else if (character) {
      resetWordTracking(engineState);
    }
  }
  if (assistState.hook.popupShown)
    postToMain(platform::WM_KEYDOWN, platform::VK_ESCAPE, kEscapeKeyData);
}

// A word is learned only when all its keys were typed under one keyboard layout: a change
// of layout group or keyboard mapping in the middle of one breaks it.
void checkLayoutChange() {
  const unsigned serial = platform::KeyboardLayoutSerial();
  if (serial == assistState.hook.lastLayoutSerial) return;
  assistState.hook.lastLayoutSerial = serial;
  if (wordInProgress(engineState)) breakWord(engineState);
}

}  // namespace

void topLevelAncestor(HWND window, HWND* top, int16_t* depth) {
  *top = window;
  *depth = 0;
  if (window == nullptr) return;
  for (HWND parent = platform::GetParent(window); parent != nullptr;
       parent = platform::GetParent(parent)) {
    *top = parent;
    ++*depth;
  }
}

KeyEvent translateKey(unsigned virtualKey, uint32_t keyData) {
  uint8_t state[kKeyboardStateSize];
  readKeyboardState(state);
  if (virtualKey == platform::VK_DELETE) return {TrackerEvent::Char, DeleteChar};
  uint8_t c = 0;
  if (translateToChar(virtualKey, keyData >> 16, state, &c) != 1) {
    // A letter without an 8-bit code (another alphabet, another layout group) or a dead key.
    if (keyTypesNonAscii(virtualKey, keyData >> 16, state)) return {TrackerEvent::NonAscii, 0};
    return {TrackerEvent::OtherKey, 0};
  }
  if (c >= 128) {
    writeKeyboardState(state);
    return {TrackerEvent::NonAscii, 0};
  }
  switch (c) {
    case 8:
      return {TrackerEvent::Char, BackspaceChar};
    case 13:
      return {TrackerEvent::Char, 10};
    case 27:
      return {TrackerEvent::Escape, 27};
    default:
      return {TrackerEvent::Char, static_cast<int16_t>(c)};
  }
}

void requestPopup() {
  assistState.hook.targetWindow = platform::GetFocus();
  postToMain(platform::WM_COMMAND, kShowPopupCommand);
}

LRESULT KBHOOK(int code, WPARAM wParam, LPARAM lParam) {
  // Before start-up has made the word list and after shutdown has released it, the hook
  // keeps its hands off: the tracker would work on a list that is not there.
  if (engineState.mainWordList == nullptr) return passOn(code, wParam, lParam);

  const unsigned virtualKey = static_cast<unsigned>(wParam & 0xFFFF);
  const uint32_t keyData = static_cast<uint32_t>(lParam);
  const bool down = (keyData & kReleaseBit) == 0;
  const bool reachedApplication = platform::KeyEventReachedApplication();
  const HWND focus = platform::GetFocus();
  const platform::TakenKey* taken = takenKeyNow(virtualKey);

  checkSelectionHotkey(down, taken, focus);
  closePopupWhenFocusLeft(focus);
  checkFocusChange(focus);
  checkLayoutChange();
  if (!assistState.hook.assisting) return passOn(code, wParam, lParam);
  const bool secret = platform::TypingIsPrivate();
  if (secret) forgetSecretTyping(down, virtualKey, keyData);
  const bool popupHere =
      !secret && assistState.hook.popupShown && focus == assistState.hook.targetWindow;

  if (!down) {
    if (virtualKey == assistState.hook.lastKeyDown) assistState.hook.lastKeyDown = 0;
    if (assistState.hook.swallowControlUp && virtualKey == platform::VK_CONTROL) {
      assistState.hook.swallowControlUp = 0;
      return 1;
    }
    if (assistState.hook.swallowLetterUp != 0 && virtualKey == assistState.hook.swallowLetterUp) {
      assistState.hook.swallowLetterUp = 0;
      return 1;
    }
  } else if (popupHere && assistState.hook.heldKeys.choiceMade && !reachedApplication &&
             virtualKey != platform::VK_CONTROL) {
    return holdAfterChoice(virtualKey, keyData, wParam, lParam, code);
  } else if (popupHere && choosesEntry(down, taken, reachedApplication)) {
    // The choosing key is not the word's end: the completion it types continues the word.
  } else if (!secret && virtualKey != assistState.hook.lastKeyDown && !isModifierKey(virtualKey)) {
    translateAndTrack(virtualKey, keyData);
  }

  if (!popupHere) return passOn(code, wParam, lParam);
  return routeWhilePopupShown(down, virtualKey, taken, keyData, reachedApplication, code,
                              wParam, lParam);
}

void takeKeys(int shownEntries) {
  platform::TakenKeys keys = takenKeysFor(shownEntries, engineState.settings.letterPlusPlus != 0,
                                          platform::IsInputMethod());
  // Each choice with the text it types, for a backend that commits it the moment it answers.
  for (int i = 0; i < keys.count; ++i) {
    platform::TakenKey& row = keys.rows[i];
    if (row.use != platform::KeyUse::ChooseEntry) continue;
    std::snprintf(row.text, sizeof row.text, "%s", suffixToType(engineState, row.place));
  }
  assistState.hook.takenKeys = keys;
  platform::SetTakenKeys(assistState.hook.takenKeys);
}

void takeNoKeys() {
  assistState.hook.takenKeys = {};
  platform::SetTakenKeys(assistState.hook.takenKeys);
}

}  // namespace qm
