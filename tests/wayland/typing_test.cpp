// Long typing through the input method on sway: a real English text typed through the test's
// keyboard at 0 (each key once the compositor has taken the one before), 5 and 20 ms a key
// into foot running cat and into zenity's native GTK3 entry,
// with a word list built from the same text so that the popup opens on nearly every word,
// and every few words a completion chosen with Control+letter or a click on its entry (the
// test's own mouse). What arrives must be the text
// byte for byte, as it is when the same text is typed in full with quillmate off; the
// keyboard's layout goes to the compositor once, and no word is learned that was not typed.
#include <gtest/gtest.h>

#include "tests/wayland/field_watcher.h"
#include "tests/wayland/quillmate_session.h"
#include "tests/x11/typing_plan.h"

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

namespace {

using qmtest::QuillmateSession;

enum class Application { Foot, Zenity };

struct TypingRun {
  Application application;
  int delayMs;       // between keys
  bool quillmateOn;  // off: every word is typed in full
};

std::string runName(const TypingRun& run) {
  return std::string(run.application == Application::Foot ? "Foot" : "Zenity") + "At" +
         std::to_string(run.delayMs) + "ms" + (run.quillmateOn ? "" : "WithQuillmateOff");
}

void PrintTo(const TypingRun& run, std::ostream* out) { *out << runName(run); }

std::vector<TypingRun> allRuns() {
  std::vector<TypingRun> runs;
  for (Application application : {Application::Foot, Application::Zenity})
    for (int delay : {0, 5, 20})
      for (bool on : {true, false}) runs.push_back({application, delay, on});
  return runs;
}

constexpr size_t kLength = 2000;
constexpr int kChooseEvery = 5;
constexpr int kClickEvery = 3;
// A choice that goes wrong is reported, and typing goes on; after this many it stops.
constexpr int kFailedChoicesToStop = 3;
// Time enough for 2,000 characters at 20 ms a key on a loaded machine: a safety net only.
constexpr int kArrivalTimeoutMs = 60000;

class LongTyping : public ::testing::TestWithParam<TypingRun> {};

TEST_P(LongTyping, ArrivesExactlyWithTheChosenCompletions) {
  const TypingRun& run = GetParam();
  std::string text = qmtest::typingText(kLength);
  ASSERT_GT(text.size(), kLength * 9 / 10) << "the text file is missing";
  // An entry has one line: Return would end zenity.
  if (run.application == Application::Zenity) std::replace(text.begin(), text.end(), '\n', ' ');

  QuillmateSession session;
  ASSERT_TRUE(session.prepare(qmtest::wordsOf(text), {"qm-target", "Entry Target"})) << session.why();
  const std::vector<std::string> list = session.dictionaryWords();
  ASSERT_GT(list.size(), 20u);
  if (run.quillmateOn) {
    ASSERT_TRUE(session.startQuillmate()) << session.why();
  }
  const std::string file = session.sway().path("typed.txt");
  qmtest::TestKeyboard& keyboard = session.keyboard();
  // With no pause between keys and quillmate off, the keys flood the application: the
  // compositor cuts off a client that falls 4 KiB of events behind (quillmate passing the
  // keys on paces them). Each key then waits until the application shows the one before: the
  // terminal's file, the entry's text as the test's own input method hears it.
  qmtest::FieldWatcher watcher;
  const bool paced = !run.quillmateOn && run.delayMs == 0;
  if (paced && run.application == Application::Zenity) {
    ASSERT_TRUE(watcher.bind(session.sway().connection()));
  }
  std::string shown;   // what the application should show so far, when paced
  auto showsAll = [&] {
    if (run.application == Application::Zenity)
      return session.sway().waitCompositor([&] { return watcher.text() == shown; });
    return session.waitFileEquals(file, shown);
  };
  auto type = [&](const std::string& keys) {
    if (!paced) return keyboard.type(keys, run.delayMs);
    for (char c : keys) {
      shown += c == '\r' ? '\n' : c;
      if (!keyboard.type(std::string(1, c)) || !showsAll()) return false;
    }
    return true;
  };
  qmtest::Launched zenity;
  if (run.application == Application::Foot) {
    ASSERT_TRUE(session.startFoot("Typing Target", "qm-target", file));
  } else {
    ASSERT_TRUE(session.startZenity("Entry Target", false, &zenity));
  }

  const std::vector<qmtest::TypingStep> steps =
      qmtest::planTyping(text, list, kChooseEvery, kClickEvery);
  int failedChoices = 0, choices = 0, clicks = 0;
  for (size_t i = 0; i < steps.size() && failedChoices < kFailedChoicesToStop; ++i) {
    const qmtest::TypingStep& step = steps[i];
    ASSERT_TRUE(type(step.text)) << "typing stopped after \"" << shown << "\"";
    if (step.prefix.empty()) continue;
    if (!run.quillmateOn) {
      ASSERT_TRUE(type(step.prefix + step.suffix)) << "typing stopped after \"" << shown << "\"";
      continue;
    }
    ASSERT_TRUE(keyboard.type(step.prefix, run.delayMs));
    // The popup of everything typed so far: the keys that choose are taken by then.
    if (!session.waitPopupAfterKey(keyboard.presses())) {
      ADD_FAILURE() << "no popup for choice " << i << " (" << step.prefix + step.suffix
                    << ") after key press " << keyboard.presses()
                    << (session.sway().running(session.quillmate()) ? "" : ", quillmate has ended")
                    << "; the trace ends:\n" << session.traceTail(6);
      ++failedChoices;
      ASSERT_TRUE(keyboard.type(step.suffix, run.delayMs));
      continue;
    }
    ++choices;
    if (step.click) {
      ++clicks;
      ASSERT_TRUE(session.clickEntry(step.entry, step.entries)) << session.traceTail(6);
      // The hand goes back from the mouse to the keys once the word has come: each choice is
      // one commit.
      if (!session.waitCommits(choices)) {
        ADD_FAILURE() << "the click of choice " << i << " (" << step.prefix + step.suffix
                      << ") committed nothing; the trace ends:\n" << session.traceTail(6);
        ++failedChoices;
      }
      continue;
    }
    // Typing goes on at once: the keys after a choice must land behind its completion.
    ASSERT_TRUE(keyboard.keys(std::string("ctrl+") + static_cast<char>('a' + step.entry)));
  }
  std::printf("%zu characters typed, %d entries chosen (%d with a click), %d popups shown in %d "
              "layer surfaces\n",
              text.size(), choices, clicks, session.popupShows(),
              session.traceCount("layer surface created"));
  if (failedChoices >= kFailedChoicesToStop)
    ADD_FAILURE() << "typing stopped after " << failedChoices << " failed choices; what follows "
                  << "compares the whole text";

  if (run.application == Application::Foot) {
    EXPECT_TRUE(session.waitFileEquals(file, text, kArrivalTimeoutMs))
        << qmtest::firstDifference(session.readFile(file), text);
  } else {
    ASSERT_TRUE(keyboard.type("\n"));
    EXPECT_EQ(session.sway().waitEnd(zenity, kArrivalTimeoutMs), 0);
    const std::string output = session.sway().output(zenity);
    EXPECT_EQ(output, text + "\n") << qmtest::firstDifference(output, text + "\n");
  }
  if (!run.quillmateOn) return;
  // The compositor tells the grab of the keyboard's layout again and again; it goes to the
  // applications once.
  EXPECT_EQ(session.traceCount("keymap sent"), 1);
  EXPECT_EQ(session.stopQuillmate(), 0);
  const std::vector<std::string> strangers =
      qmtest::wordsNeverTyped(session.dictionaryWords(), list, text);
  EXPECT_TRUE(strangers.empty()) << strangers.size() << " words learned that were never typed";
}

INSTANTIATE_TEST_SUITE_P(OnSway, LongTyping, ::testing::ValuesIn(allRuns()),
                         [](const ::testing::TestParamInfo<TypingRun>& info) {
                           return runName(info.param);
                         });

}  // namespace
