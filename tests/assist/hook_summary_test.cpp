// KBHOOK called directly, one key event per row of its summary: the result, the messages it
// posts to the main window, and the hook state it leaves. The events are handed over inside
// the program's wait, where the platform would call the hook, on the simulated desktop.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "assist/assist_state.h"
#include "assist/held_keys.h"
#include "assist/hook_state.h"
#include "assist/keyboard_hook.h"
#include "engine/dictionary_buffer.h"
#include "engine/engine_state.h"
#include "engine/prefix_matcher.h"
#include "engine/word_tracker.h"
#include "tests/assist/assist_desktop.h"
#include "resources/command_ids.h"

namespace qm::assist_test {
namespace {

using namespace platform;

struct Posted {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  bool operator==(const Posted& o) const {
    return message == o.message && wParam == o.wParam && lParam == o.lParam;
  }
};

std::ostream& operator<<(std::ostream& out, const Posted& p) {
  return out << "{0x" << std::hex << p.message << ", " << std::dec << p.wParam << ", "
             << p.lParam << "}";
}

LPARAM keyData(unsigned virtualKey, bool down) {
  const DWORD scan = OemKeyScan(static_cast<WORD>(virtualKey >= 'A' && virtualKey <= 'Z'
                                                      ? virtualKey + 32
                                                      : virtualKey));
  DWORD data = 1u | ((scan == 0xFFFFFFFFu ? 0u : (scan & 0xFF)) << 16);
  if (!down) data |= 0xC0000000u;
  return static_cast<LPARAM>(data);
}

class AssistHookSummary : public AssistDesktop {
 protected:
  std::vector<Posted> drainMainQueue() {
    std::vector<Posted> posted;
    MSG message;
    while (PeekMessage(&message, mainWindow, 0, 0, PM_REMOVE))
      posted.push_back({message.message, message.wParam, message.lParam});
    return posted;
  }
  LRESULT hook(unsigned virtualKey, bool down) {
    return KBHOOK(HC_ACTION, virtualKey, keyData(virtualKey, down));
  }
  void setControl(bool down) {
    BYTE state[256];
    GetKeyboardState(state);
    state[VK_CONTROL] = down ? kKeyDown : 0;
    SetKeyboardState(state);
  }
};

// The virtual key of held key i, 0 when fewer are held.
unsigned heldAt(int i) {
  const HeldKeys& held = assistState.hook.heldKeys;
  return i < held.count ? held.keys[i].virtualKey : 0u;
}

const Posted kCloseMenu = {WM_KEYDOWN, VK_ESCAPE, 1};
const Posted kShowPopup = {WM_COMMAND, command_ids::kShowPopup, 0};

TEST_F(AssistHookSummary, EveryRow) {
  struct Row {
    const char* name;
    bool assisted;                   // focus in the set-up application, else in another one
    bool popup;                      // popupShown while the event comes
    std::function<void()> before;    // further state before the event
    bool controlDown;
    unsigned virtualKey;
    bool down;
    LRESULT expectedResult;
    std::vector<Posted> expectedPosts;
    std::function<void()> check;     // the state afterwards
  };
  // Every row starts with a typed in the application (key-down and key-up through the hook),
  // so the tracker holds "a" and apple and apply match.
  const Row rows[] = {
      // The popup belongs to the assisted window it was asked for: the focus has left it.
      {"not assisted, popup shown: closes the popup, passed on", false, true, [] {}, false, 'X',
       true, 0, {kCloseMenu},
       [] { EXPECT_EQ(heldAt(0), 0u); }},
      {"not assisted, key-up: passed on", false, false, [] {}, false, 'X', false, 0, {}, [] {}},
      {"key-up of Control while swallowControlUp", true, false,
       [] { assistState.hook.swallowControlUp = 1; },
       false, VK_CONTROL, false, 1, {}, [] { EXPECT_EQ(assistState.hook.swallowControlUp, 0); }},
      {"key-up of swallowLetterUp", true, true, [] { assistState.hook.swallowLetterUp = 'B'; },
       false, 'B', false, 1, {}, [] { EXPECT_EQ(assistState.hook.swallowLetterUp, 0u); }},
      {"key-up of Control without swallowControlUp, no popup", true, false, [] {}, false,
       VK_CONTROL, false, 0, {}, [] {}},
      {"other key-up, no popup: lastKeyDown cleared", true, false,
       [] { assistState.hook.lastKeyDown = 'Q'; },
       false, 'Q', false, 0, {}, [] { EXPECT_EQ(assistState.hook.lastKeyDown, 0u); }},
      {"other key-up of another key keeps lastKeyDown", true, false,
       [] { assistState.hook.lastKeyDown = 'Q'; },
       false, 'R', false, 0, {}, [] { EXPECT_EQ(assistState.hook.lastKeyDown, 'Q'); }},
      {"auto-repeat key-down, no popup: not translated", true, false,
       [] { assistState.hook.lastKeyDown = 'P'; },
       false, 'P', true, 0, {}, [] { EXPECT_EQ(engineState.exactMatcher.keyLength, 2); }},
      {"Shift key-down, no popup: not translated", true, false, [] {}, false, VK_SHIFT, true, 0,
       {}, [] {
         EXPECT_EQ(engineState.exactMatcher.keyLength, 2);
         EXPECT_EQ(assistState.hook.lastKeyDown, 0u);
       }},
      {"Caps Lock key-down, no popup: not translated", true, false, [] {}, false, VK_CAPITAL,
       true, 0, {}, [] { EXPECT_EQ(engineState.exactMatcher.keyLength, 2); }},
      {"other key-down, no popup: tracked, popup requested", true, false, [] {}, false, 'P',
       true, 0, {kShowPopup}, [] {
         EXPECT_STREQ(engineState.exactMatcher.key, "\nap");
         EXPECT_EQ(assistState.hook.lastKeyDown, 'P');
       }},
      {"Control key-down, popup shown", true, true, [] {}, true, VK_CONTROL, true, 1, {}, [] {
         EXPECT_EQ(assistState.hook.swallowControlUp, 1);
         EXPECT_EQ(heldAt(0), 0u);
       }},
      {"Control+B, popup shown: tracked, Escape, completion 1", true, true, [] {}, true, 'B',
       true, 1, {kCloseMenu, {WM_COMMAND, command_ids::kFirstCompletion + 1, 0}}, [] {
         EXPECT_EQ(assistState.hook.swallowLetterUp, 'B');
         EXPECT_STREQ(engineState.exactMatcher.key, "\na");  // the completion continues the word
         EXPECT_TRUE(assistState.hook.heldKeys.choiceMade);
         EXPECT_EQ(heldAt(0), 0u);
       }},
      // Past the two entries: not a choosing key, so the application gets it after the popup.
      {"Control+Z, popup shown: Escape, held back", true, true, [] {}, true, 'Z', true, 1,
       {kCloseMenu}, [] {
         EXPECT_EQ(heldAt(0), 'Z');
         EXPECT_EQ(assistState.hook.swallowLetterUp, 0u);
       }},
      {"Control+Z with Letter ++, popup shown: completion 25", true, true,
       [] { engineState.settings.letterPlusPlus = 1; }, true, 'Z', true, 1,
       {kCloseMenu, {WM_COMMAND, command_ids::kFirstCompletion + 25, 0}},
       [] { EXPECT_EQ(assistState.hook.swallowLetterUp, 'Z'); }},
      {"Control+2, popup shown: Escape, held back", true, true, [] {}, true, '2', true, 1,
       {kCloseMenu}, [] {
         EXPECT_EQ(heldAt(0), '2');
         EXPECT_EQ(assistState.hook.swallowLetterUp, 0u);
       }},
      {"Shift key-down, popup shown: Escape, held back", true, true, [] {}, false, VK_SHIFT,
       true, 1, {kCloseMenu}, [] { EXPECT_EQ(heldAt(0), VK_SHIFT); }},
      {"Caps Lock key-down, popup shown: Escape, held back", true, true, [] {}, false,
       VK_CAPITAL, true, 1, {kCloseMenu}, [] { EXPECT_EQ(heldAt(0), VK_CAPITAL); }},
      {"Escape key-down, popup shown: tracked, Escape, held back, no new popup", true, true,
       [] {}, false, VK_ESCAPE, true, 1, {kCloseMenu}, [] {
         EXPECT_EQ(heldAt(0), VK_ESCAPE);
         EXPECT_EQ(engineState.exactMatcher.keyLength, 2);  // the word goes on
         EXPECT_EQ(assistState.hook.lastKeyDown, VK_ESCAPE);
       }},
      {"p key-down, popup shown: tracked, Escape, held back, a fresh popup", true, true, [] {},
       false, 'P', true, 1, {kCloseMenu, kShowPopup}, [] {
         EXPECT_EQ(heldAt(0), 'P');
         EXPECT_EQ(assistState.hook.heldKeys.keys[0].keyData,
                   static_cast<uint32_t>(keyData('P', true)));
         EXPECT_STREQ(engineState.exactMatcher.key, "\nap");
       }},
      {"x key-down, popup shown: no match, no new popup", true, true, [] {}, false, 'X', true,
       1, {kCloseMenu}, [] { EXPECT_EQ(heldAt(0), 'X'); }},
      {"auto-repeat key-down, popup shown: not tracked, but held back", true, true,
       [] { assistState.hook.lastKeyDown = 'P'; }, false, 'P', true, 1, {kCloseMenu}, [] {
         EXPECT_EQ(engineState.exactMatcher.keyLength, 2);
         EXPECT_EQ(heldAt(0), 'P');
       }},
      {"key-up, popup shown, a key held back: held back after it", true, true,
       [] {
         holdKey('P', 7, false, TrackerEvent::OtherKey, 0);
         assistState.hook.lastKeyDown = 'P';
       },
       false, 'P', false, 1, {}, [] {
         EXPECT_EQ(heldAt(1), 'P');
         EXPECT_EQ(assistState.hook.heldKeys.keys[1].keyData,
                   static_cast<uint32_t>(keyData('P', false)));
         EXPECT_EQ(assistState.hook.lastKeyDown, 0u);
       }},
      // Its key-down reached the application before the popup opened: without its key-up
      // the application would hold the key down.
      {"key-up, popup shown, nothing held back: held back too", true, true, [] {}, false, 'P',
       false, 1, {}, [] { EXPECT_EQ(heldAt(0), 'P'); }},
      {"key-down after a choice: held with its event for the tracker", true, true,
       [] { assistState.hook.heldKeys.choiceMade = true; }, false, 'P', true, 1, {kCloseMenu}, [] {
         EXPECT_EQ(heldAt(0), 'P');
         EXPECT_TRUE(assistState.hook.heldKeys.keys[0].afterChoice);
         EXPECT_TRUE(assistState.hook.heldKeys.keys[0].tracked);
         EXPECT_EQ(assistState.hook.heldKeys.keys[0].value, 'p');
         EXPECT_STREQ(engineState.exactMatcher.key, "\na");  // the tracker waits for the completion
       }},
      {"the word list released: passed on untouched", true, true, [] { releaseMainWordList(); },
       true, 'B', true, 0, {}, [] {
         EXPECT_EQ(assistState.hook.swallowLetterUp, 0u);
         EXPECT_EQ(engineState.exactMatcher.keyLength, 2);
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    restart();
    setWords({"apple", "apply"});
    HWND other = sim.createWindow("Clock");
    sim.focus(row.assisted ? appEdit : other);
    LRESULT result = -1;
    std::vector<Posted> posts;
    sim.call([&] {
      hook('A', true);
      hook('A', false);
      drainMainQueue();
      if (row.assisted) {
        EXPECT_STREQ(engineState.exactMatcher.key, "\na");
      }
      assistState.hook.popupShown = row.popup ? 1 : 0;
      // The popup was asked for the assisted window, whichever has the focus now.
      if (row.popup) assistState.hook.targetWindow = appEdit;
      row.before();
      // The keys the popup for apple and apply takes, as it takes them when it opens.
      if (row.popup) takeKeys(2);
      setControl(row.controlDown);
      result = hook(row.virtualKey, row.down);
      posts = drainMainQueue();
      row.check();
      assistState.hook.popupShown = 0;
      takeKeys(0);
      assistState.hook.heldKeys = {};
      setControl(false);
    });
    run();
    EXPECT_EQ(result, row.expectedResult);
    EXPECT_EQ(posts, row.expectedPosts);
  }
}

TEST_F(AssistHookSummary, TranslationIntoTrackerEvents) {
  struct Case {
    unsigned virtualKey;
    unsigned modifier;  // held while the key is translated; 0: none
    TrackerEvent event;
    int16_t value;
  };
  const Case cases[] = {
      {'A', 0, TrackerEvent::Char, 'a'},
      {'A', VK_SHIFT, TrackerEvent::Char, 'A'},
      {'A', VK_CONTROL, TrackerEvent::Char, 1},  // a control character: not a word character
      {'7', 0, TrackerEvent::Char, '7'},
      {VK_OEM_MINUS, VK_SHIFT, TrackerEvent::Char, '_'},
      {VK_SPACE, 0, TrackerEvent::Char, ' '},
      {VK_RETURN, 0, TrackerEvent::Char, 10},  // Enter as a newline, never 13
      {VK_BACK, 0, TrackerEvent::Char, BackspaceChar},
      {VK_DELETE, 0, TrackerEvent::Char, DeleteChar},
      {VK_ESCAPE, 0, TrackerEvent::Escape, 27},
      {VK_LEFT, 0, TrackerEvent::OtherKey, 0},
      {VK_F7, 0, TrackerEvent::OtherKey, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "key 0x" << std::hex << c.virtualKey << " modifier 0x"
                                      << c.modifier);
    BYTE state[256] = {};
    if (c.modifier) state[c.modifier] = kKeyDown;
    SetKeyboardState(state);
    const KeyEvent key =
        translateKey(c.virtualKey, static_cast<uint32_t>(keyData(c.virtualKey, true)));
    EXPECT_EQ(key.event, c.event);
    if (c.event != TrackerEvent::OtherKey) {
      EXPECT_EQ(key.value, c.value);
    }
  }
}

TEST_F(AssistHookSummary, APopupRequestRemembersTheFocusAsTarget) {
  HWND second = sim.createWindow("", appTop, 0, 60);
  sim.focus(second);
  HWND target = nullptr;
  sim.call([&] {
    hook('A', true);
    hook('P', true);
    target = assistState.hook.targetWindow;
    drainMainQueue();
  });
  run();
  EXPECT_EQ(target, second);
}

}  // namespace
}  // namespace qm::assist_test
