// Typing on through the open popup as a fast typist does: several keys arrive before the
// program looks again. Whatever the keys, the application receives exactly what was typed
// (plus the chosen completions, in their place), and the word list learns only typed words.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "assist/assist_state.h"
#include "assist/hook_state.h"
#include "engine/dictionary_buffer.h"
#include "engine/engine_state.h"
#include "tests/assist/assist_desktop.h"

namespace qm::assist_test {
namespace {

using namespace platform;

std::set<std::string> listedWords() {
  std::set<std::string> words;
  std::string text(engineState.mainWordList->text, engineState.mainWordList->textLength);
  size_t start = 1;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) words.insert(text.substr(start, end - start));
    start = end + 1;
  }
  return words;
}

class AssistTypingThroughPopup : public AssistDesktop {};

// Every row types "aft" one key per wait (the popup for afternoon and afterwards opens at
// "af"), then its keys together, then a space to end the last word.
TEST_F(AssistTypingThroughPopup, KeysTypedTogetherArriveInOrder) {
  struct Row {
    const char* name;
    std::function<void(sim::Desktop&)> input;
    std::string expectedText;
    std::set<std::string> expectedLearned;   // beyond the two listed words
  };
  const Row rows[] = {
      {"two letters", [](auto& d) { d.type("er"); }, "after ", {}},
      {"three letters and more", [](auto& d) { d.type("ernoonish"); }, "afternoonish ",
       {"afternoonish"}},
      {"Shift+letter keeps its Shift", [](auto& d) { d.type("erNOON"); }, "afterNOON ",
       {"afterNOON"}},
      {"Enter between words", [](auto& d) { d.type("er\rafter"); }, "after\rafter ", {}},
      {"Backspace takes back a letter", [](auto& d) { d.type("x\bernoons"); },
       "afternoons ", {"afternoons"}},
      {"a key held down auto-repeats", [](auto& d) {
         d.keyDown('E');
         d.keyDown('E');
         d.keyDown('E');
         d.keyUp('E');
       }, "afteee ", {}},
      // The e asks for a fresh popup for "afte" before Control+A chooses: A of that popup.
      {"Control+A after other keys: they go first, then the completion", [](auto& d) {
         d.type("e");
         d.key('A', {VK_CONTROL});
       }, "afternoon ", {}},
      {"keys typed on after Control+A come after the completion and extend it",
       [](auto& d) {
         d.key('A', {VK_CONTROL});
         d.type("ers");
       }, "afternooners ", {"afternooners"}},
      {"Control+B then a new word", [](auto& d) {
         d.key('B', {VK_CONTROL});
         d.type(" ab");
       }, "afterwards ab ", {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    restart();
    setWords({"afternoon", "afterwards"});
    sim.type("aft");
    sim.typeTogether(true);
    row.input(sim);
    sim.typeTogether(false);
    sim.type(" ");
    run();
    EXPECT_EQ(sim.text(appEdit), row.expectedText);
    std::set<std::string> learned = row.expectedLearned;
    learned.insert({"afternoon", "afterwards"});
    EXPECT_EQ(listedWords(), learned);
    EXPECT_EQ(assistState.hook.heldKeys.count, 0);
  }
}

// A focus change while the popup is open closes it; the keys then go to the new window
// unchanged, and nothing held for the old one is lost.
TEST_F(AssistTypingThroughPopup, FocusChangeWhileThePopupIsOpen) {
  setWords({"afternoon", "afterwards"});
  HWND other = sim.createWindow("Clock");
  sim.type("aft");
  sim.typeTogether(true);
  sim.type("e");
  sim.focus(other);
  sim.type("xy");
  sim.typeTogether(false);
  run();
  EXPECT_EQ(sim.text(appEdit), "afte");
  EXPECT_EQ(sim.text(other), "xy");
  EXPECT_EQ(assistState.hook.heldKeys.count, 0);
}

// However the completion was chosen, the tracker holds the word as the application shows it:
// letters typed on extend it, and it is learned at its end; the typed prefix never is.
TEST_F(AssistTypingThroughPopup, TheTrackerFollowsTheCompletion) {
  struct Row {
    const char* name;
    std::function<void(sim::Desktop&)> choose;
    std::string expectedText;
  };
  const Row rows[] = {
      {"a click", [](auto& d) { d.clickPopupItem(1); }, "Internationalist "},
      {"Control+A", [](auto& d) { d.key('A', {VK_CONTROL}); }, "Internationalist "},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    restart();
    setWords({"international"});
    engineState.settings.leadCharCase = 0;  // Ignore Lead Char. Case
    sim.type("Internati");  // the other case of the first letter: the flipped match
    row.choose(sim);
    sim.type("ist ");
    run();
    EXPECT_EQ(sim.text(appEdit), row.expectedText);
    // Only the first popup: "Internationalist" matches no listed word.
    EXPECT_EQ(listedWords(), (std::set<std::string>{"Internationalist", "international"}));
  }
}

}  // namespace
}  // namespace qm::assist_test
