// Which focus windows are assisted: the focus-change check, the selection with
// Control+Alt+F7 and its depth, set-up applications and their depth, and the Off command.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "assist/app_list.h"
#include "assist/assist_state.h"
#include "assist/hook_state.h"
#include "assist/keyboard_hook.h"
#include "engine/engine_state.h"
#include "engine/prefix_matcher.h"
#include "tests/assist/assist_desktop.h"

namespace qm::assist_test {
namespace {

using namespace platform;

class AssistFocus : public AssistDesktop {
 protected:
  void SetUp() override {
    AssistDesktop::SetUp();
    setWords({"apple", "apply"});
    // A second document of the set-up editor, and an application that is not set up, whose
    // focus control lies two levels below its top-level window.
    otherTop = sim.createWindow("Notepad - B.TXT", nullptr, 300, 50);
    otherEdit = sim.createWindow("", otherTop, 0, 20);
    cardTop = sim.createWindow("Cardfile - X.CRD", nullptr, 50, 200);
    cardPane = sim.createWindow("", cardTop, 0, 20);
    cardField = sim.createWindow("", cardPane, 10, 10);
    cardField2 = sim.createWindow("", cardPane, 10, 40);
  }
  void selectWithHotkey() { sim.key(VK_F7, {VK_CONTROL, VK_MENU}); }
  // Types "ap" into `window` and says whether a popup came for it.
  void expectPopupFor(HWND window, bool expected, const char* why) {
    sim.focus(window);
    sim.type(" ap");
    sim.call([this, expected, why] { EXPECT_EQ(sim.openPopup() != nullptr, expected) << why; });
    // Closes a popup that is open; the word goes on, and the next call begins a new one.
    sim.key(VK_ESCAPE);
  }

  HWND otherTop = nullptr, otherEdit = nullptr;
  HWND cardTop = nullptr, cardPane = nullptr, cardField = nullptr, cardField2 = nullptr;
};

TEST_F(AssistFocus, AFocusChangeDiscardsTheWordInProgress) {
  sim.type("a");
  sim.focus(otherEdit);
  sim.type("p");
  std::string key;
  sim.call([&] { key = engineState.exactMatcher.key; });
  run();
  EXPECT_EQ(key, "\np");
  EXPECT_TRUE(sim.popups().empty());
  EXPECT_EQ(sim.text(appEdit), "a");
  EXPECT_EQ(sim.text(otherEdit), "p");
}

TEST_F(AssistFocus, SetUpApplicationsByTitleAndDepth) {
  HWND dialog = sim.createWindow("Find", appTop, 20, 20);
  HWND dialogField = sim.createWindow("", dialog, 5, 5);
  HWND lowerCase = sim.createWindow("notepad - C.TXT");
  HWND lowerCaseEdit = sim.createWindow("", lowerCase);
  expectPopupFor(appEdit, true, "the edit window one level below Notepad");
  expectPopupFor(otherEdit, true, "another Notepad document");
  expectPopupFor(appTop, false, "the top-level window itself: depth 0");
  expectPopupFor(dialogField, false, "a dialog two levels below");
  expectPopupFor(lowerCaseEdit, false, "a title that differs in case");
  expectPopupFor(cardPane, false, "an application that is not set up");
  run();
}

TEST_F(AssistFocus, SelectionWithControlAltF7TakesTheTopLevelWindowAndTheDepth) {
  expectPopupFor(cardField, false, "before the selection");
  sim.focus(cardField);
  selectWithHotkey();
  HWND selected = nullptr;
  int16_t depth = -1;
  sim.call([&] {
    selected = assistState.hook.selectedWindow;
    depth = assistState.hook.selectedDepth;
  });
  expectPopupFor(cardField, true, "the selected window");
  expectPopupFor(cardField2, true, "another window at the same depth of the selection");
  expectPopupFor(cardPane, false, "one level up from the selected depth");
  expectPopupFor(appEdit, true, "set-up applications are still assisted");
  run();
  EXPECT_EQ(selected, cardTop);
  EXPECT_EQ(depth, 2);
  // The F7 key-down went on to the application as an ordinary key.
  bool f7PassedOn = false;
  for (const SeenKey& k : passedOn()) f7PassedOn = f7PassedOn || (k.virtualKey == VK_F7 && k.down);
  EXPECT_TRUE(f7PassedOn);
}

TEST_F(AssistFocus, OffStopsAssistanceUntilTheNextSelection) {
  sim.focus(cardField);
  selectWithHotkey();
  sim.focus(appEdit);
  sim.type("a");
  sim.call([] { assistanceOff(); });
  sim.type("p");
  sim.call([this] { EXPECT_EQ(sim.openPopup(), nullptr) << "the key after Off"; });
  int16_t depthAfterOff = -1;
  sim.call([&] { depthAfterOff = assistState.hook.selectedDepth; });
  expectPopupFor(otherEdit, false, "a set-up application after Off and a focus change");
  expectPopupFor(cardField, false, "the former selection after Off");
  sim.focus(otherEdit);
  selectWithHotkey();
  expectPopupFor(otherEdit, true, "the new selection");
  expectPopupFor(appEdit, true, "set-up applications once assistance is on again");
  run();
  EXPECT_EQ(depthAfterOff, 2);
}

TEST_F(AssistFocus, AnEntryTakesEffectAtTheNextFocusChange) {
  resetAppListState();
  sim.focus(appEdit);
  sim.type("ap");
  sim.call([this] {
    EXPECT_EQ(sim.openPopup(), nullptr);
    AppEntry notepad{};
    std::strcpy(notepad.title, "Notepad");
    notepad.depth = 1;
    addEntry(&assistState.appList, notepad);
  });
  sim.type(" ap");
  sim.call([this] { EXPECT_EQ(sim.openPopup(), nullptr) << "same focus, no check"; });
  expectPopupFor(otherEdit, true, "after the focus change");
  run();
}

TEST_F(AssistFocus, RepaintRequests) {
  struct Step {
    const char* name;
    HWND* focus;
    bool hotkey;
    int expectedPaints;  // WM_PAINT 0, 0 posted to the main window by one key-down
  };
  const Step steps[] = {
      {"a key in a newly focused window", &appEdit, false, 1},
      {"a key in the same window", &appEdit, false, 0},
      {"a key in an application that is not set up", &cardField, false, 1},
      {"the selection in the same window", &cardField, true, 1},
      {"the selection in a newly focused window", &otherEdit, true, 2},
  };
  std::vector<int> paints;
  for (const Step& step : steps) {
    sim.focus(*step.focus);
    sim.call([&paints, step] {
      auto setControlAlt = [](bool down) {
        BYTE state[256];
        GetKeyboardState(state);
        state[VK_CONTROL] = state[VK_MENU] = down ? kKeyDown : 0;
        SetKeyboardState(state);
      };
      MSG message;
      while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
      }
      setControlAlt(step.hotkey);
      KBHOOK(HC_ACTION, step.hotkey ? VK_F7 : 'Q', 1);
      int count = 0;
      while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE))
        if (message.message == WM_PAINT && message.wParam == 0 && message.lParam == 0) ++count;
      setControlAlt(false);
      KBHOOK(HC_ACTION, step.hotkey ? VK_F7 : 'Q', static_cast<LPARAM>(0xC0000001u));
      while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
      }
      paints.push_back(count);
    });
  }
  run();
  ASSERT_EQ(paints.size(), std::size(steps));
  for (size_t i = 0; i < paints.size(); ++i) EXPECT_EQ(paints[i], steps[i].expectedPaints) << steps[i].name;
}

TEST_F(AssistFocus, NoFocusWindowIsNoAssistedApplication) {
  // Neither an empty selection (window 0, depth 0) nor an entry that matches every top-level
  // window may make "no window" an assisted one.
  struct Case {
    const char* name;
    bool emptyTitleEntry;  // an entry with an empty title at depth 0
  };
  for (const Case& c : {Case{"nothing selected, no entry for depth 0", false},
                        Case{"an empty-titled entry at depth 0", true}}) {
    SCOPED_TRACE(c.name);
    restart();
    if (c.emptyTitleEntry) addEntry(&assistState.appList, AppEntry{});
    HWND lonely = sim.createWindow("Lonely");
    sim.focus(lonely);
    sim.type("x");  // the focus-change check runs for the lonely window
    sim.call([this, lonely] { sim.destroyWindow(lonely); });
    int16_t assistingWithoutFocus = -1;
    HWND focusAfter = reinterpret_cast<HWND>(1);
    sim.call([&] {
      focusAfter = GetFocus();
      KBHOOK(HC_ACTION, 'A', 1);
      KBHOOK(HC_ACTION, 'P', 1);
      assistingWithoutFocus = assistState.hook.assisting;
    });
    run();
    ASSERT_EQ(focusAfter, nullptr);
    EXPECT_EQ(assistingWithoutFocus, 0);
    EXPECT_TRUE(sim.popups().empty());
  }
}

TEST_F(AssistFocus, TopLevelAncestor) {
  struct Case {
    HWND* window;
    HWND* top;
    int16_t depth;
  };
  HWND none = nullptr;
  const Case cases[] = {
      {&none, &none, 0},
      {&cardTop, &cardTop, 0},
      {&cardPane, &cardTop, 1},
      {&cardField, &cardTop, 2},
      {&appEdit, &appTop, 1},
  };
  for (const Case& c : cases) {
    HWND top = reinterpret_cast<HWND>(1);
    int16_t depth = -1;
    topLevelAncestor(*c.window, &top, &depth);
    EXPECT_EQ(top, *c.top);
    EXPECT_EQ(depth, c.depth);
  }
}

}  // namespace
}  // namespace qm::assist_test
