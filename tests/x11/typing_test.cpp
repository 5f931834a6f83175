// Long typing through the popup on a real X server: a real text typed with xdotool at 100,
// 20 and 5 ms a key into xterm running cat (with no window manager and under openbox) and
// into the GTK editor mousepad, the Qt editor featherpad and LibreOffice Writer (under
// openbox; the last two where installed), with a word list built from the same text so
// that the popup opens on nearly every word, and every few words a completion chosen with
// Control+letter (and, under openbox, with a click). What arrives must be the text byte for
// byte, no key may be left down, and no word may be learned that was not typed.
#include <gtest/gtest.h>

#include "tests/x11/desktop_session.h"
#include "tests/x11/typing_plan.h"

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

namespace {

using qmtest::DesktopSession;

enum class Application { Xterm, Mousepad, Featherpad, Writer };

const char* applicationName(Application application) {
  switch (application) {
    case Application::Xterm: return "Xterm";
    case Application::Mousepad: return "Mousepad";
    case Application::Featherpad: return "Featherpad";
    case Application::Writer: return "Writer";
  }
  return "";
}

// The file an editor saves for the text typed: Writer begins it with a byte-order mark and
// ends its last paragraph with a line feed.
std::string savedForm(Application application, const std::string& text) {
  if (application == Application::Writer) return "\xEF\xBB\xBF" + text + "\n";
  return text;
}

struct TypingRun {
  Application application;
  bool windowManager;
  size_t length;  // characters of the text
  int delayMs;    // between keys
};

std::string runName(const TypingRun& run) {
  return std::string(applicationName(run.application)) +
         (run.windowManager ? "_Openbox_" : "_NoWindowManager_") + std::to_string(run.length) +
         "At" + std::to_string(run.delayMs) + "ms";
}

void PrintTo(const TypingRun& run, std::ostream* out) { *out << runName(run); }

const TypingRun kRuns[] = {
    {Application::Xterm, false, 500, 100},    {Application::Xterm, false, 5000, 20},
    {Application::Xterm, false, 5000, 5},     {Application::Xterm, true, 500, 100},
    {Application::Xterm, true, 5000, 20},     {Application::Xterm, true, 5000, 5},
    {Application::Mousepad, true, 500, 100},  {Application::Mousepad, true, 5000, 20},
    {Application::Mousepad, true, 5000, 5},   {Application::Featherpad, true, 500, 100},
    {Application::Featherpad, true, 2000, 20}, {Application::Featherpad, true, 2000, 6},
    {Application::Writer, true, 500, 100},    {Application::Writer, true, 2000, 20},
    {Application::Writer, true, 2000, 6},
};

// Every fifth word the popup offers is chosen from it; under openbox every third choice is a
// click (without a window manager the pointer would take the focus along).
constexpr int kChooseEvery = 5;
constexpr int kClickEvery = 3;
// A choice that goes wrong is reported, and typing goes on; after this many it stops.
constexpr int kFailedChoicesToStop = 3;

// QM_TYPING_REFERENCE=1 runs the same typing without quillmate, each chosen word typed in
// full: it shows that the applications and the test take the text exactly.
bool referenceRun() {
  const char* reference = std::getenv("QM_TYPING_REFERENCE");
  return reference && *reference && *reference != '0';
}

class LongTyping : public ::testing::TestWithParam<TypingRun> {};

TEST_P(LongTyping, ArrivesExactlyWithTheChosenCompletions) {
  const TypingRun& run = GetParam();
  const std::string text = qmtest::typingText(run.length);
  ASSERT_GT(text.size(), run.length * 9 / 10) << "the text file is missing";

  DesktopSession session;
  ASSERT_TRUE(session.start(run.windowManager)) << "the X server or openbox did not come up";
  // The terminal is assisted by its title; the editor, whose title is its file's path, is
  // selected with the hotkey.
  const char* setupTitle = run.application == Application::Xterm ? "Typing Target" : nullptr;
  ASSERT_TRUE(session.prepareData(qmtest::wordsOf(text), setupTitle, 0));
  const std::string dictionary = session.programDirectory() + "noname.qmd";
  const std::vector<std::string> list = session.dictionaryWords(dictionary);
  ASSERT_GT(list.size(), 20u);
  const bool reference = referenceRun();
  if (!reference) {
    ASSERT_TRUE(session.startQuillmate()) << "quillmate did not show its window";
  }

  const std::string file = session.tempPath("typed.txt");
  Window window = 0;
  switch (run.application) {
    case Application::Xterm: window = session.startXterm("Typing Target", file); break;
    case Application::Mousepad: window = session.startMousepad(file); break;
    case Application::Featherpad: window = session.startFeatherpad(file); break;
    case Application::Writer: window = session.startWriter(file); break;
  }
  if (!window && run.application != Application::Xterm && run.application != Application::Mousepad &&
      qmtest::runProgram(session.display(), {"sh", "-c", run.application == Application::Writer
                                                              ? "command -v soffice"
                                                              : "command -v featherpad"}) != 0)
    GTEST_SKIP() << applicationName(run.application) << " is not installed";
  ASSERT_NE(window, 0u) << "the application did not come up";
  ASSERT_TRUE(session.focus(window));
  if (!setupTitle && !reference) {
    ASSERT_TRUE(session.keys("ctrl+alt+F7"));
  }

  const std::vector<qmtest::TypingStep> steps =
      qmtest::planTyping(text, list, kChooseEvery, run.windowManager ? kClickEvery : 0);
  int failedChoices = 0, choices = 0, clicks = 0;
  for (size_t i = 0; i < steps.size() && failedChoices < kFailedChoicesToStop; ++i) {
    const qmtest::TypingStep& step = steps[i];
    if (!step.text.empty()) {
      ASSERT_TRUE(session.typeAt(step.text, run.delayMs));
    }
    if (step.prefix.empty()) continue;
    if (reference) {
      ASSERT_TRUE(session.typeAt(step.prefix + step.suffix, run.delayMs));
      continue;
    }
    const std::string where = "choice " + std::to_string(i) + " (" + step.prefix + step.suffix + ")" +
                              (session.quillmateRunning() ? "" : ", quillmate has ended");
    // The break before the word has closed any popup; the next one is this prefix's.
    if (!session.waitPopupHidden()) {
      ADD_FAILURE() << "the popup stays shown after a word ended, before " << where;
      ++failedChoices;
    }
    int maps = session.popupMaps();
    ASSERT_TRUE(session.typeAt(step.prefix, run.delayMs));
    if (!session.waitPopupMaps(maps + 1) || !session.waitPopupShown()) {
      ADD_FAILURE() << "no popup for " << where;
      ++failedChoices;
      continue;
    }
    ASSERT_TRUE(session.startWatchingKeys());
    ++choices;
    clicks += step.click;
    if (step.click) {
      int x, y, width, height;
      ASSERT_TRUE(session.popupGeometry(x, y, width, height));
      int row = (height - 2) / (step.entries + 1);  // the title, then the entries
      ASSERT_TRUE(session.click(x + width / 2, y + 1 + row * (step.entry + 1) + row / 2));
    } else {
      ASSERT_TRUE(session.keys(std::string("ctrl+") + static_cast<char>('a' + step.entry)));
    }
    if (!session.waitTyped(step.suffix)) {
      ADD_FAILURE() << "quillmate did not type the rest of " << where << ": typed \""
                    << session.typedSoFar() << "\"";
      ++failedChoices;
    }
    session.stopWatchingKeys();
  }

  std::printf("%zu characters typed, %d entries chosen (%d with a click), %d popups shown\n",
              text.size(), choices, clicks, session.popupMaps());
  if (failedChoices >= kFailedChoicesToStop)
    ADD_FAILURE() << "typing stopped after " << failedChoices << " failed choices; what follows "
                  << "compares the whole text";
  if (run.application != Application::Xterm) {
    EXPECT_TRUE(session.waitPopupHidden());
    ASSERT_TRUE(session.keys("ctrl+s"));
  }
  const std::string saved = savedForm(run.application, text);
  EXPECT_TRUE(session.waitFileSettles(file, saved))
      << qmtest::firstDifference(session.readFile(file), saved);
  if (run.windowManager) {
    EXPECT_TRUE(session.windowManagerRunning())
        << "openbox ended during the run, with " << session.windowManagerEnd();
  }
  std::vector<int> down = session.keysDown();
  EXPECT_TRUE(down.empty()) << down.size() << " keys left down, keycode " << (down.empty() ? 0 : down[0]);
  if (reference) return;
  EXPECT_EQ(session.stopQuillmate(), 0);

  std::vector<std::string> strangers =
      qmtest::wordsNeverTyped(session.dictionaryWords(dictionary), list, text);
  std::string shown;
  for (size_t i = 0; i < strangers.size() && i < 10; ++i) shown += " " + strangers[i];
  EXPECT_TRUE(strangers.empty()) << strangers.size() << " words learned that were never typed:"
                                 << shown;
}

INSTANTIATE_TEST_SUITE_P(Desktop, LongTyping, ::testing::ValuesIn(kRuns),
                         [](const ::testing::TestParamInfo<TypingRun>& info) {
                           return runName(info.param);
                         });

}  // namespace
