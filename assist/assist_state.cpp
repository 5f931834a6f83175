// Keyboard assistance's program-wide record, and the names the code knows its fields by.
// No platform call here: the application list's tests link it without a backend.
#include "assist/assist_state.h"

namespace qm {

AssistState assistState;

platform::HWND& mainWindowHandle = assistState.context.mainWindowHandle;
int16_t& screenWidth = assistState.context.screenWidth;
int16_t& screenHeight = assistState.context.screenHeight;
platform::HHOOK& hookChainValue = assistState.context.hookChainValue;

platform::HWND& selectedWindow = assistState.hook.selectedWindow;
int16_t& selectedDepth = assistState.hook.selectedDepth;
int16_t& assistanceOn = assistState.hook.assistanceOn;
int16_t& assisting = assistState.hook.assisting;
platform::HWND& lastFocusWindow = assistState.hook.lastFocusWindow;
unsigned& lastKeyDown = assistState.hook.lastKeyDown;
int16_t& swallowControlUp = assistState.hook.swallowControlUp;
unsigned& swallowLetterUp = assistState.hook.swallowLetterUp;
platform::HWND& targetWindow = assistState.hook.targetWindow;
HeldKeys& heldKeys = assistState.hook.heldKeys;
int16_t& popupShown = assistState.hook.popupShown;

AppList& appList = assistState.appList;
platform::HMENU& unsetupMenu = assistState.unsetupMenu;
uint8_t& savedShiftState = assistState.savedShiftState;

}  // namespace qm
