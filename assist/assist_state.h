// File: assist/assist_state.h
// Every program-wide value of keyboard assistance in one record: what start-up hands over
// (the main window, the screen size, the hook chain), the hook's state, the application
// list, the Un-Setup submenu handle and the saved Shift state. The code names the one
// instance, assistState, where it reads a field (assistState.hook.popupShown). Program start
// is the record's default; a reset is an assignment, so a new field is reset by being added.
#pragma once

#include <cstdint>

#include "assist/app_list.h"
#include "assist/hook_state.h"
#include "assist/program_context.h"
#include "platform/types.h"

namespace qm {

struct AssistState {
  ProgramContext context;
  HookState hook;
  AppList appList = {};
  platform::HMENU unsetupMenu = nullptr;   // 0 until the first build
  uint8_t savedShiftState = 0;             // Shift's entry before the current character's fake
};

extern AssistState assistState;

// Puts the whole record back as at program start; targetWindow starts as the focus window,
// so the platform's backend must be in place.
void resetAssistState();

}  // namespace qm
