// Long typing under Wine: a real text of 624 characters typed into Wine's notepad and
// WordPad at 100, 30 and 10 ms a key, and sent as one SendInput batch, with eleven
// completions chosen with Control+letter in the flow of typing (no waiting for the popup:
// the Control+letter comes as fast as the rate has it, right behind the prefix). The word
// list is built from the same text, so the popup opens on nearly every word. What arrives
// must be the text byte for byte, three runs in a row, as it is without quillmate, and no
// key may be left down. Label win32-long: the release pass runs them (`-L win32` takes them).
#include <gtest/gtest.h>

#include "tests/win32/wine_session.h"
#include "tests/x11/typing_plan.h"

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

namespace qmtest {
namespace {

using Editor = WineSession::Editor;

struct TypingRun {
  Editor editor;
  int delayMs;   // between keys; 0: the whole text in one SendInput call
};

std::string runName(const TypingRun& run) {
  return std::string(run.editor == Editor::Notepad ? "Notepad" : "WordPad") +
         (run.delayMs ? "At" + std::to_string(run.delayMs) + "ms" : "InOneBatch");
}

void PrintTo(const TypingRun& run, std::ostream* out) { *out << runName(run); }

const TypingRun kRuns[] = {
    {Editor::WordPad, 100}, {Editor::WordPad, 30}, {Editor::WordPad, 10}, {Editor::WordPad, 0},
    {Editor::Notepad, 100}, {Editor::Notepad, 30}, {Editor::Notepad, 10}, {Editor::Notepad, 0},
};

constexpr size_t kTextLength = 624;
constexpr int kChoices = 11;
constexpr int kRunsInARow = 3;

// The keysym xdotool presses for a character of the text.
std::string keysymOf(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
    return std::string(1, c);
  struct Name {
    char c;
    const char* keysym;
  };
  static const Name kNames[] = {
      {' ', "space"},      {'\n', "Return"},     {'\r', "Return"},    {'.', "period"},
      {',', "comma"},      {';', "semicolon"},   {':', "colon"},      {'!', "exclam"},
      {'?', "question"},   {'\'', "apostrophe"}, {'"', "quotedbl"},   {'(', "parenleft"},
      {')', "parenright"}, {'-', "minus"},       {'/', "slash"},      {'&', "ampersand"},
      {'_', "underscore"}, {'*', "asterisk"},    {'+', "plus"},       {'=', "equal"},
  };
  for (const Name& name : kNames)
    if (name.c == c) return name.keysym;
  return "";
}

// The plan with the number of choices nearest to kChoices.
std::vector<TypingStep> planWithChoices(const std::string& text, const std::vector<std::string>& list) {
  std::vector<TypingStep> best;
  int bestChoices = -1;
  for (int every = 1; every <= 40; ++every) {
    std::vector<TypingStep> steps = planTyping(text, list, every, 0);
    const int choices = static_cast<int>(steps.size()) - 1;
    if (bestChoices < 0 || std::abs(choices - kChoices) < std::abs(bestChoices - kChoices)) {
      best = steps;
      bestChoices = choices;
    }
  }
  return best;
}

// The text in the escaped form the probe answers, line ends as \n.
std::string escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += "\\n";
    else if (c == '\\') out += "\\\\";
    else out += c;
  }
  return out;
}

// What arrived, with line ends as in the text (notepad ends a line with CR LF, WordPad's
// rich edit with CR).
std::string asTyped(const std::string& raw) {
  std::string out;
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '\r') {
      out += '\n';
      if (i + 1 < raw.size() && raw[i + 1] == '\n') ++i;
    } else {
      out += raw[i];
    }
  }
  return out;
}

class WineTyping : public ::testing::TestWithParam<TypingRun> {
 protected:
  // Types the plan once (`withChoices`: the prefixes and Control+letter; else each chosen
  // word in full) and returns the damaged characters once the text has settled.
  size_t typeOnce(const std::vector<TypingStep>& steps, bool withChoices, const std::string& text) {
    const TypingRun& run = GetParam();
    EXPECT_TRUE(session_.clearText());
    EXPECT_TRUE(session_.waitText(""));
    std::string batch;
    std::vector<std::string> keys = {"key", "--delay", std::to_string(run.delayMs)};
    auto typeText = [&](const std::string& part) {
      for (char c : part) {
        keys.push_back(keysymOf(c));
        EXPECT_FALSE(keys.back().empty()) << "no keysym for " << static_cast<int>(c);
        if (c == '\\') batch += "\\\\";
        else if (c == '\n' || c == '\r') batch += "\\n";
        else if (c == '^') batch += "^^";
        else batch += c;
      }
    };
    for (const TypingStep& step : steps) {
      typeText(step.text);
      if (step.prefix.empty()) continue;
      if (!withChoices) {
        typeText(step.prefix + step.suffix);
        continue;
      }
      typeText(step.prefix);
      const char letter = static_cast<char>('a' + step.entry);
      keys.push_back(std::string("ctrl+") + letter);
      batch += std::string("^") + letter;
    }
    if (run.delayMs == 0) {
      EXPECT_NE(session_.sendInput(batch), "0");
    } else {
      EXPECT_TRUE(session_.xdotool(keys));
    }
    session_.waitLines(escaped(text), 30000);
    const std::string arrived = asTyped(session_.rawText());
    const size_t damaged = editDistance(arrived, text);
    if (damaged > 0) std::printf("  %s\n", firstDifference(arrived, text).c_str());
    EXPECT_EQ(session_.waitNoKeyDown(), "") << "a key is left down";
    return damaged;
  }

  WineSession session_;
};

TEST_P(WineTyping, ArrivesExactlyWithTheChosenCompletions) {
  std::string why = wineSkipReason();
  if (!why.empty()) GTEST_SKIP() << why;
  const TypingRun& run = GetParam();
  const std::string text = typingText(kTextLength);
  ASSERT_GT(text.size(), kTextLength * 9 / 10) << "the text file is missing";

  ASSERT_TRUE(session_.start()) << "Xvfb, openbox or the Wine prefix did not come up";
  ASSERT_TRUE(session_.prepareDictionary(wordsOf(text)));
  const std::vector<std::string> list = session_.dictionaryWords();
  ASSERT_GT(list.size(), 20u);
  const std::vector<TypingStep> steps = planWithChoices(text, list);
  ASSERT_GE(steps.size(), 2u);

  // The same typing without quillmate: what the editor and the test make of it themselves.
  ASSERT_TRUE(session_.startEditor(run.editor));
  const size_t without = typeOnce(steps, false, text);
  EXPECT_EQ(without, 0u) << "damaged without quillmate";

  // A fresh editor after quillmate, so that Wine's foreground is the editor's, not
  // quillmate's main window that has just come up.
  session_.stopEditor();
  ASSERT_TRUE(session_.startQuillmate());
  ASSERT_TRUE(session_.startEditor(run.editor));
  ASSERT_TRUE(session_.keys("ctrl+alt+F7"));
  for (int i = 0; i < kRunsInARow; ++i) {
    const size_t damaged = typeOnce(steps, true, text);
    std::printf("%s, run %d: %zu characters, %zu choices, %zu damaged (%zu without quillmate)\n",
                runName(run).c_str(), i + 1, text.size(), steps.size() - 1, damaged, without);
    EXPECT_EQ(damaged, 0u) << "run " << i + 1;
  }
  session_.stop();
}

INSTANTIATE_TEST_SUITE_P(TextOf624Characters, WineTyping, ::testing::ValuesIn(kRuns),
                         [](const ::testing::TestParamInfo<TypingRun>& info) {
                           return runName(info.param);
                         });

}  // namespace
}  // namespace qmtest
