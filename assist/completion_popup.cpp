// The completion popup menu.
#include "assist/completion_popup.h"

#include "assist/assist_state.h"
#include "assist/held_keys.h"
#include "assist/hook_state.h"
#include "assist/desktop_calls.h"
#include "assist/keyboard_hook.h"
#include "assist/program_context.h"
#include "engine/candidate_list.h"
#include "engine/engine_state.h"
#include "platform/system_api.h"
#include "platform/window_api.h"

namespace qm {

PopupCorner choosePopupCorner(int16_t location, int caretScreenX, int16_t width) {
  const bool upperRight = location > 0 || (location == 0 && caretScreenX < width / 2);
  if (upperRight) return {width, kUpperRightFlags};
  return {0, kUpperLeftFlags};
}

int16_t showCompletionPopup(DictionaryBuffer* list, platform::HWND owner) {
  if (assistState.hook.popupShown || list == nullptr) return 0;
  platform::HMENU menu = createMenu();
  if (menu == nullptr) return 0;

  platform::POINT caret = {0, 0};
  platform::GetCaretPos(&caret);
  platform::ClientToScreen(assistState.hook.targetWindow, &caret);
  // "The screen" of the corner rule is the monitor the user types on; with one monitor it
  // is the whole screen, as wide as screenWidth.
  platform::RECT monitor = {0, 0, assistState.context.screenWidth, 0};
  platform::GetMonitorRect(caret, &monitor);
  const int monitorWidth = monitor.right - monitor.left;
  PopupCorner corner = choosePopupCorner(engineState.settings.popupLocation, caret.x - monitor.left,
                                         static_cast<int16_t>(monitorWidth));
  corner.x += monitor.left;

  // The title looks like one, so that nobody takes it for a completion; a click on it closes
  // the popup and types nothing, as no command handles its id.
  if (engineState.settings.menuTitle) appendMenuHeading(menu, kPopupTitleId, kPopupTitle);
  buildCandidates(engineState);
  const int16_t limit = getPopupItemLimit(list);
  int16_t shown = 0;
  for (; shown < limit; ++shown) {
    const char* text = entryText(engineState.candidateList, shown);
    if (text[0] == '\0') break;
    appendMenuItem(menu, kFirstEntryId + shown, text);
  }

  // The keys that choose are taken before the popup can be seen, and given back once it has
  // closed.
  takeKeys(shown);
  assistState.hook.popupShown = 1;
  trackMenu(menu, corner.flags, corner.x, monitor.top + kPopupTop, owner);
  assistState.hook.popupShown = 0;
  takeKeys(0);
  destroyMenu(menu);

  replayKeysBeforeChoice();
  return 0;
}

}  // namespace qm
