// The keyboard hook's routing of keys, row by row: which key events reach the application
// through the hook chain, which are held back and replayed, and what the popup does.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "assist/assist_state.h"
#include "assist/hook_state.h"
#include "resources/command_ids.h"
#include "tests/assist/assist_desktop.h"

namespace qm::assist_test {
namespace {

using namespace platform;

class AssistHookRows : public AssistDesktop {};

SeenKey down(unsigned virtualKey) { return {virtualKey, true}; }
SeenKey up(unsigned virtualKey) { return {virtualKey, false}; }

// Rows start with "ap" typed in the assisted application: the popup for apple and apply is
// open, and p's key-up, which came while it was open, was held back with nothing to replay.
TEST_F(AssistHookRows, KeysWhileThePopupIsOpen) {
  struct Row {
    const char* name;
    std::function<void(AssistHookRows&)> input;
    std::vector<SeenKey> passedOnAfterP;  // what the hook let through after p's key-down
    std::string expectedText;
    size_t expectedPopups;
    std::vector<unsigned> expectedCommands;
  };
  const Row rows[] = {
      {"Control alone: neither its key-down nor its key-up", [](auto& t) {
         t.sim.keyDown(VK_CONTROL);
         t.sim.keyUp(VK_CONTROL);
       }, {}, "ap", 1, {command_ids::kShowPopup}},
      {"Control+B chooses entry B; B's key-up is discarded too",
       [](auto& t) { t.sim.key('B', {VK_CONTROL}); }, {}, "apply", 1,
       {command_ids::kShowPopup, command_ids::kFirstCompletion + 1}},
      // Replayed with Control down, as typed: a control combination, not the character 2.
      {"Control+2 closes the popup and replays the 2 with Control", [](auto& t) {
         t.sim.keyDown(VK_CONTROL);
         t.sim.keyDown('2');
         t.sim.keyUp(VK_CONTROL);
         t.sim.keyUp('2');
       }, {up('2')}, "ap", 1, {command_ids::kShowPopup}},
      {"Escape closes the popup and reaches the application",
       [](auto& t) { t.sim.key(VK_ESCAPE); }, {up(VK_ESCAPE)}, "ap\x1b", 1, {command_ids::kShowPopup}},
      {"Shift closes the popup and asks for no new one",
       [](auto& t) { t.sim.key(VK_SHIFT); }, {up(VK_SHIFT)}, "ap", 1, {command_ids::kShowPopup}},
      {"x closes the popup and reaches the application",
       [](auto& t) { t.sim.key('X'); }, {up('X')}, "apx", 1, {command_ids::kShowPopup}},
      {"keys of an application that is not assisted all go on", [](auto& t) {
         HWND other = t.sim.createWindow("Clock");
         t.sim.focus(other);
         t.sim.type("xy");
         t.sim.call([&t, other] { EXPECT_EQ(t.sim.text(other), "xy"); });
       }, {down('X'), up('X'), down('Y'), up('Y')}, "ap", 1, {command_ids::kShowPopup}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    restart();
    setWords({"apple", "apply"});
    sim.type("ap");
    row.input(*this);
    run();
    std::vector<SeenKey> expected = {down('A'), up('A'), down('P')};
    expected.insert(expected.end(), row.passedOnAfterP.begin(), row.passedOnAfterP.end());
    EXPECT_EQ(describe(passedOn()), describe(expected));
    EXPECT_EQ(sim.text(appEdit), row.expectedText);
    EXPECT_EQ(sim.popups().size(), row.expectedPopups);
    EXPECT_EQ(commands, row.expectedCommands);
    EXPECT_EQ(assistState.hook.heldKeys.count, 0);
    EXPECT_EQ(assistState.hook.popupShown, 0);
  }
}

TEST_F(AssistHookRows, KeysWhileNoPopupIsOpen) {
  struct Row {
    const char* name;
    std::function<void(AssistHookRows&)> input;
    size_t expectedPopups;  // the popup for ap is wanted only when a and p both reached the
                            // word tracker with nothing between that ended the word
  };
  const Row rows[] = {
      {"a and p", [](auto& t) { t.sim.type("ap"); }, 1},
      {"Shift between keeps the word", [](auto& t) {
         t.sim.type("a");
         t.sim.key(VK_SHIFT);
         t.sim.type("p");
       }, 1},
      {"Control between keeps the word", [](auto& t) {
         t.sim.type("a");
         t.sim.key(VK_CONTROL);
         t.sim.type("p");
       }, 1},
      {"Caps Lock between keeps the word (twice: off again)", [](auto& t) {
         t.sim.type("a");
         t.sim.key(VK_CAPITAL);
         t.sim.key(VK_CAPITAL);
         t.sim.type("p");
       }, 1},
      {"Delete between keeps the word", [](auto& t) {
         t.sim.type("a");
         t.sim.key(VK_DELETE);
         t.sim.type("p");
       }, 1},
      {"an arrow key between ends the word", [](auto& t) {
         t.sim.type("a");
         t.sim.key(VK_LEFT);
         t.sim.type("p");
       }, 0},
      {"Enter between ends the word", [](auto& t) { t.sim.type("a\rp"); }, 0},
      {"a held a auto-repeats: fed once, so a p after it finds apple", [](auto& t) {
         t.sim.keyDown('A');
         t.sim.keyDown('A');
         t.sim.keyDown('A');
         t.sim.keyUp('A');
         t.sim.type("p");
       }, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    restart();
    setWords({"apple", "apply", "appp"});
    row.input(*this);
    run();
    EXPECT_EQ(sim.popups().size(), row.expectedPopups);
    // Nothing is discarded while no popup is open.
    for (const SeenKey& k : passedOn()) EXPECT_NE(k.virtualKey, 0u);
  }
}

TEST_F(AssistHookRows, AutoRepeatIsFedOnceAndAPressAfterTheReleaseAgain) {
  // Only aardvark is listed: the popup comes when the tracker has seen a exactly twice.
  setWords({"aardvark"});
  sim.keyDown('A');
  sim.keyDown('A');
  sim.keyDown('A');
  sim.keyUp('A');
  sim.keyDown('A');
  run();
  EXPECT_EQ(sim.text(appEdit), "aaaa");
  ASSERT_EQ(sim.popups().size(), 1u);
  EXPECT_EQ(popupItems(0), (std::vector<std::string>{"Control + Letter", "A aardvark"}));
}

}  // namespace
}  // namespace qm::assist_test
