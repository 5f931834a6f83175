// Long typing through the input method: a real English text typed with xdotool at 20 and
// 5 ms a key into mousepad, which types through IBus, with a word list built from the same
// text so that the candidate table opens on nearly every word, and every few words a
// completion chosen with Control+letter or a click on its candidate. What arrives must be the
// text byte for byte, as it does when the same text is typed in full with the engine off.
#include <gtest/gtest.h>

#include "tests/ibus/ibus_session.h"
#include "tests/x11/typing_plan.h"

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct TypingRun {
  size_t length;   // characters of the text
  int delayMs;     // between keys
  bool engineOn;   // off: quillmate does not run, and every word is typed in full
};

std::string runName(const TypingRun& run) {
  return std::to_string(run.length) + "At" + std::to_string(run.delayMs) + "ms" +
         (run.engineOn ? "" : "WithTheEngineOff");
}

void PrintTo(const TypingRun& run, std::ostream* out) { *out << runName(run); }

const TypingRun kRuns[] = {
    {2000, 20, true}, {2000, 5, true}, {2000, 20, false}, {2000, 5, false},
};

constexpr int kChooseEvery = 5;
constexpr int kClickEvery = 3;
constexpr int kFailedChoicesToStop = 3;

class InputMethodTyping : public ::testing::TestWithParam<TypingRun> {};

TEST_P(InputMethodTyping, ArrivesExactly) {
  const TypingRun& run = GetParam();
  const std::string text = qmtest::typingText(run.length);
  ASSERT_GT(text.size(), run.length * 9 / 10) << "the text file is missing";

  qmtest::IbusSession session;
  ASSERT_TRUE(session.start()) << session.why();
  qmtest::DesktopSession& desktop = session.desktop();
  ASSERT_TRUE(desktop.prepareData(qmtest::wordsOf(text)));
  const std::vector<std::string> list =
      desktop.dictionaryWords(desktop.programDirectory() + "noname.qmd");
  ASSERT_GT(list.size(), 20u);
  if (run.engineOn) {
    ASSERT_TRUE(session.startQuillmate()) << session.why();
  }
  const std::string file = desktop.tempPath("typed.txt");
  const Window window = desktop.startMousepad(file);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(desktop.focus(window));
  if (run.engineOn) {
    ASSERT_TRUE(desktop.keys("ctrl+shift+F7"));
  }

  qmtest::PanelStandIn& panel = session.panel();
  const std::vector<qmtest::TypingStep> steps =
      qmtest::planTyping(text, list, kChooseEvery, kClickEvery);
  int failedChoices = 0, choices = 0, clicks = 0;
  for (size_t i = 0; i < steps.size() && failedChoices < kFailedChoicesToStop; ++i) {
    const qmtest::TypingStep& step = steps[i];
    if (!step.text.empty()) {
      ASSERT_TRUE(desktop.typeAt(qmtest::keysForText(step.text), run.delayMs));
    }
    if (step.prefix.empty()) continue;
    const std::string word = step.prefix + step.suffix;
    if (!run.engineOn) {
      ASSERT_TRUE(desktop.typeAt(word, run.delayMs));
      continue;
    }
    const int before = panel.table().updates;
    ASSERT_TRUE(desktop.typeAt(step.prefix, run.delayMs));
    // The table of this prefix: shown since the prefix was typed, with the word in its place.
    const bool shown = panel.wait([&](const qmtest::PanelTable& t) {
      return t.shown && t.updates > before && static_cast<int>(t.candidates.size()) == step.entries &&
             t.candidates[static_cast<size_t>(step.entry)] == word;
    });
    if (!shown) {
      ADD_FAILURE() << "no table for choice " << i << " (" << word << ")";
      ++failedChoices;
      ASSERT_TRUE(desktop.typeAt(step.suffix, run.delayMs));
      continue;
    }
    ++choices;
    if (step.click) {
      ++clicks;
      panel.click(step.entry);
      // The next keys must come after the click's commit: the engine hides the table as it
      // commits.
      ASSERT_TRUE(panel.waitHidden());
    } else {
      ASSERT_TRUE(desktop.keys(std::string("ctrl+") + static_cast<char>('a' + step.entry)));
    }
  }
  std::printf("%zu characters typed, %d entries chosen (%d with a click), %d tables shown\n",
              text.size(), choices, clicks, panel.table().updates);
  if (failedChoices >= kFailedChoicesToStop)
    ADD_FAILURE() << "typing stopped after " << failedChoices << " failed choices";
  ASSERT_TRUE(panel.waitHidden());
  ASSERT_TRUE(desktop.keys("ctrl+s"));
  EXPECT_TRUE(desktop.waitFileSettles(file, text))
      << qmtest::firstDifference(desktop.readFile(file), text);
  if (!run.engineOn) return;
  EXPECT_TRUE(desktop.quillmateRunning());
  EXPECT_EQ(desktop.stopQuillmate(), 0);
  std::vector<std::string> strangers = qmtest::wordsNeverTyped(
      desktop.dictionaryWords(desktop.programDirectory() + "noname.qmd"), list, text);
  EXPECT_TRUE(strangers.empty()) << strangers.size() << " words learned that were never typed";
}

INSTANTIATE_TEST_SUITE_P(Xvfb, InputMethodTyping, ::testing::ValuesIn(kRuns),
                         [](const ::testing::TestParamInfo<TypingRun>& info) {
                           return runName(info.param);
                         });

}  // namespace
