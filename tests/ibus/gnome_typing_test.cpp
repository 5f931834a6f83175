// Long typing under GNOME Shell on Wayland: a real English text typed through the shell's
// RemoteDesktop interface at 20 ms a key (each key held 5 ms) into a native Wayland mousepad,
// every few words a completion chosen from the shell's candidate popup with Control+letter
// or a click; what arrives must be the text byte for byte, as with the engine off.
#include <gtest/gtest.h>

#include "tests/ibus/gnome_session.h"
#include "tests/x11/desktop_session.h"
#include "tests/x11/typing_plan.h"

#include <cstdio>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct TypingRun {
  bool engineOn;
};

void PrintTo(const TypingRun& run, std::ostream* out) {
  *out << (run.engineOn ? "EngineOn" : "EngineOff");
}

constexpr size_t kLength = 2000;
constexpr int kMsPerKey = 20;
constexpr int kHoldMs = 5;

class GnomeTyping : public ::testing::TestWithParam<TypingRun> {};

TEST_P(GnomeTyping, TwoThousandCharactersArriveExactly) {
  const TypingRun& run = GetParam();
  const std::string text = qmtest::typingText(kLength);
  ASSERT_GT(text.size(), kLength * 9 / 10) << "the text file is missing";
  const std::vector<std::string> words = qmtest::wordsOf(text);

  qmtest::GnomeSession session;
  if (!session.start(words, nullptr, run.engineOn)) {
    if (session.skipped()) GTEST_SKIP() << session.why();
    FAIL() << session.why();
  }
  if (run.engineOn) {
    ASSERT_TRUE(session.waitQuillmateWindow()) << session.why();
  }
  const std::string file = session.path("typed.txt");
  { std::ofstream create(file); }
  const pid_t editor = session.startApplication({"mousepad", file}, file + " - Mousepad");
  ASSERT_NE(editor, 0) << "mousepad did not come up";
  if (run.engineOn) {
    ASSERT_TRUE(session.keys("ctrl+shift+F7"));
  }
  const std::vector<std::string> list =
      qmtest::wordsOfDictionary(session.dataDirectory() + "noname.qmd");
  ASSERT_GT(list.size(), 20u);
  const std::vector<qmtest::TypingStep> steps = qmtest::planTyping(text, list, 5, 3);
  int choices = 0, failed = 0;
  for (size_t i = 0; i < steps.size() && failed < 3; ++i) {
    const qmtest::TypingStep& step = steps[i];
    ASSERT_TRUE(session.type(step.text, kMsPerKey, kHoldMs));
    if (step.prefix.empty()) continue;
    const std::string word = step.prefix + step.suffix;
    if (!run.engineOn) {
      ASSERT_TRUE(session.type(word, kMsPerKey, kHoldMs));
      continue;
    }
    ASSERT_TRUE(session.type(step.prefix, kMsPerKey, kHoldMs));
    struct Want {
      const std::string* word;
      int entry, entries;
    } want = {&word, step.entry, step.entries};
    const bool shown = session.waitPopup(
        [](const qmtest::ShellPopup& p, const void* context) {
          const Want& w = *static_cast<const Want*>(context);
          return p.shown && static_cast<int>(p.candidates.size()) == w.entries &&
                 p.candidates[static_cast<size_t>(w.entry)] == *w.word;
        },
        &want);
    if (!shown) {
      const qmtest::ShellPopup p = session.popup();
      std::string candidates;
      for (const std::string& c : p.candidates) candidates += " " + c;
      ADD_FAILURE() << "no popup for choice " << i << " (" << word << ", entry " << step.entry
                    << " of " << step.entries << "): " << (p.shown ? "shown" : "hidden") << candidates;
      ++failed;
      ASSERT_TRUE(session.type(step.suffix, kMsPerKey, kHoldMs));
      continue;
    }
    ++choices;
    if (step.click) {
      session.click(step.entry);
      ASSERT_TRUE(session.waitPopupHidden());
    } else {
      ASSERT_TRUE(session.keys(std::string("ctrl+") + static_cast<char>('a' + step.entry), kHoldMs));
    }
  }
  std::printf("%zu characters typed, %d entries chosen\n", text.size(), choices);
  if (run.engineOn) {
    ASSERT_TRUE(session.waitPopupHidden());
  }
  ASSERT_TRUE(session.keys("ctrl+s", kHoldMs));
  EXPECT_TRUE(session.waitFileSettles(file, text))
      << qmtest::firstDifference(qmtest::GnomeSession::readFile(file), text);
}

INSTANTIATE_TEST_SUITE_P(Wayland, GnomeTyping, ::testing::Values(TypingRun{true}, TypingRun{false}),
                         [](const ::testing::TestParamInfo<TypingRun>& info) {
                           return std::string(info.param.engineOn ? "EngineOn" : "EngineOff");
                         });

}  // namespace
