// The input method end to end on Xvfb: quillmate-ibus as the global engine of a private IBus
// daemon, real GTK applications typing through it (zenity's entry, mousepad), keys from
// xdotool, and the test as the panel that sees which candidate tables are shown. Each case
// is a script of steps; what the application holds at the end must be exactly the expected
// text.
#include <gtest/gtest.h>

#include "tests/ibus/ibus_session.h"
#include "tests/x11/typing_plan.h"

#include <ibus.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

using qmtest::IbusSession;

const std::vector<std::string> kWords = {"international", "internationally", "alphabetical",
                                         "configuration"};

struct Step {
  enum Kind { Type, Keys, Table, Hidden, Click } kind;
  std::string text;                      // Type, Keys
  std::vector<std::string> candidates;   // Table: exactly these shown
  int index = 0;                         // Click
};
Step type(const std::string& text) { return {Step::Type, text, {}, 0}; }
Step keys(const std::string& names) { return {Step::Keys, names, {}, 0}; }
Step table(const std::vector<std::string>& candidates) { return {Step::Table, "", candidates, 0}; }
Step hidden() { return {Step::Hidden, "", {}, 0}; }
Step click(int index) { return {Step::Click, "", {}, index}; }

enum class Application { Entry, Editor };

struct Case {
  const char* name;
  std::vector<std::string> words;
  const char* setupTitle;   // a set-up application, or nullptr: selected with Control+Shift+F7
  Application application;
  std::vector<Step> steps;
  std::string expected;     // what the application holds at the end (the editor saves it)
  int expectedStatus;       // zenity's exit status (1: cancelled)
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

const Case kCases[] = {
    {"ControlLetterChooses", kWords, nullptr, Application::Entry,
     {type("inter"), table({"international", "internationally"}), keys("ctrl+b"), hidden(),
      type(" ok")},
     "internationally ok", 0},
    {"AClickOnACandidateChooses", kWords, nullptr, Application::Entry,
     {type("al"), table({"alphabetical"}), click(0), hidden(), type("ly")},
     "alphabetically", 0},
    {"LettersTypedThroughThePopupArriveAndANewTableFollows", kWords, nullptr, Application::Entry,
     {type("inter"), table({"international", "internationally"}), type("nationall"),
      table({"internationally"}), keys("ctrl+a")},
     "internationally", 0},
    {"EscapeClosesThePopupAndReachesTheApplication", kWords, nullptr, Application::Entry,
     {type("conf"), table({"configuration"}), keys("Escape"), hidden()},
     "", 1},
    {"AShortcutPastTheEntriesReachesTheApplication", kWords, nullptr, Application::Editor,
     {type("conf"), table({"configuration"}), keys("ctrl+s")},
     "conf", 0},
    {"AFinishedLongWordIsLearnedAndOffered", kWords, nullptr, Application::Entry,
     {type("extraordinary extr"), table({"extraordinary"}), keys("ctrl+a")},
     "extraordinary extraordinary", 0},
    {"ASetUpProgramIsAssistedByItsName", kWords, "Zenity", Application::Entry,
     {type("alp"), table({"alphabetical"}), keys("ctrl+a")},
     "alphabetical", 0},
};

class InputMethodOnXvfb : public ::testing::TestWithParam<Case> {
 protected:
  // Runs the steps; false (with a failure) at the first that does not come true.
  bool run(const std::vector<Step>& steps) {
    for (size_t i = 0; i < steps.size(); ++i) {
      const Step& step = steps[i];
      SCOPED_TRACE("step " + std::to_string(i));
      switch (step.kind) {
        case Step::Type:
          if (!session.desktop().type(step.text)) return fail("xdotool type " + step.text);
          break;
        case Step::Keys:
          if (!session.desktop().keys(step.text)) return fail("xdotool key " + step.text);
          break;
        case Step::Table:
          if (!session.panel().waitCandidates(step.candidates))
            return fail("the table shown is not the one expected: " + shown());
          if (!session.panel().wait(labelledInOrder))
            return fail("the table is not labelled A, B, ... under its title: " + shown());
          break;
        case Step::Hidden:
          if (!session.panel().waitHidden()) return fail("the table stays shown: " + shown());
          break;
        case Step::Click:
          session.panel().click(step.index);
          break;
      }
    }
    return true;
  }
  // Labels A, B, C ... and the popup's title as the auxiliary text (the title option is on).
  static bool labelledInOrder(const qmtest::PanelTable& t) {
    for (size_t i = 0; i < t.labels.size(); ++i)
      if (t.labels[i] != std::string(1, static_cast<char>('A' + i))) return false;
    return t.labels.size() == t.candidates.size() && t.auxiliary == "Control + Letter";
  }
  std::string shown() {
    const qmtest::PanelTable t = session.panel().table();
    std::string text = (t.shown ? "" : "(hidden)") + ("[" + t.auxiliary + "]");
    for (size_t i = 0; i < t.candidates.size(); ++i)
      text += " " + (i < t.labels.size() ? t.labels[i] : "?") + ":" + t.candidates[i];
    return text;
  }
  bool fail(const std::string& what) {
    ADD_FAILURE() << what;
    return false;
  }

  IbusSession session;
};

TEST_P(InputMethodOnXvfb, TheApplicationHoldsWhatTheUserChose) {
  const Case& c = GetParam();
  ASSERT_TRUE(session.start()) << session.why();
  qmtest::DesktopSession& desktop = session.desktop();
  ASSERT_TRUE(desktop.prepareData(c.words, c.setupTitle, 0));
  ASSERT_TRUE(session.startQuillmate()) << session.why();

  const std::string file = desktop.tempPath("typed.txt");
  const Window window = c.application == Application::Entry ? desktop.startZenity("Typing Target", file)
                                                             : desktop.startMousepad(file);
  ASSERT_NE(window, 0u) << "the application did not come up";
  ASSERT_TRUE(desktop.focus(window));
  if (!c.setupTitle) {
    ASSERT_TRUE(desktop.keys("ctrl+shift+F7"));
  }
  ASSERT_TRUE(run(c.steps));
  if (c.application == Application::Entry) {
    if (c.expectedStatus == 0) {
      ASSERT_TRUE(session.panel().waitHidden());
      ASSERT_TRUE(desktop.keys("Return"));
    }
    EXPECT_EQ(desktop.waitZenity(), c.expectedStatus);
  }
  EXPECT_TRUE(desktop.waitFileEquals(file, c.expected + (c.application == Application::Entry && c.expectedStatus == 0 ? "\n" : "")))
      << "the application holds \"" << desktop.readFile(file) << "\"";
  EXPECT_TRUE(desktop.quillmateRunning());
  // The desktop was told where the caret is, to show the table there: inside the window.
  int x = 0, y = 0;
  const qmtest::PanelTable shownTable = session.panel().table();
  if (c.application == Application::Editor && desktop.windowOrigin(window, x, y)) {
    EXPECT_GE(shownTable.cursorX, x);
    EXPECT_GE(shownTable.cursorY, y);
    EXPECT_GT(shownTable.cursorHeight, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, InputMethodOnXvfb, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

class InputMethod : public InputMethodOnXvfb {};

// A password entry: GTK on X11 hands none of its keys to the input method, so nothing typed
// there is learned (a long word would be, anywhere else) and no table shows.
TEST_F(InputMethod, NothingTypedIntoAPasswordEntryIsLearned) {
  ASSERT_TRUE(session.start()) << session.why();
  qmtest::DesktopSession& desktop = session.desktop();
  ASSERT_TRUE(desktop.prepareData(kWords, "Zenity", 0));
  ASSERT_TRUE(session.startQuillmate()) << session.why();
  const std::string secret = desktop.tempPath("secret.txt");
  const Window password = desktop.startApplication(
      {"sh", "-c", "exec zenity --password --title \"$0\" > \"$1\"", "Secret Target", secret},
      "Secret Target");
  ASSERT_NE(password, 0u);
  ASSERT_TRUE(desktop.focus(password));
  ASSERT_TRUE(desktop.type("confidential conf"));
  ASSERT_TRUE(desktop.keys("Return"));
  ASSERT_TRUE(desktop.waitFileEquals(secret, "confidential conf\n"));
  EXPECT_EQ(session.panel().table().updates, 0) << "a table was shown in the password entry";

  const std::string file = desktop.tempPath("typed.txt");
  const Window entry = desktop.startZenity("Typing Target", file);
  ASSERT_NE(entry, 0u);
  ASSERT_TRUE(desktop.focus(entry));
  ASSERT_TRUE(desktop.type("conf"));
  EXPECT_TRUE(session.panel().waitCandidates({"configuration"})) << shown();
}

// The program busy for two seconds (its thread stopped; the engine thread runs on): every key
// typed meanwhile reaches the application at once and in order, a choice made from the table
// shown before is committed in its place, and afterwards the program has every key too (it
// learned the long word typed while it was busy).
TEST_F(InputMethod, KeysTypedWhileTheProgramIsBusyArriveInOrder) {
  ASSERT_TRUE(session.start()) << session.why();
  qmtest::DesktopSession& desktop = session.desktop();
  ASSERT_TRUE(desktop.prepareData(kWords));
  ASSERT_TRUE(session.startQuillmate()) << session.why();
  const std::string file = desktop.tempPath("typed.txt");
  const Window window = desktop.startZenity("Typing Target", file);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(desktop.focus(window));
  ASSERT_TRUE(desktop.keys("ctrl+shift+F7"));
  ASSERT_TRUE(desktop.type("inter"));
  ASSERT_TRUE(session.panel().waitCandidates({"international", "internationally"})) << shown();

  // Only the program's own thread stops: a tracer holds it.
  const pid_t program = desktop.quillmatePid();
  if (ptrace(PTRACE_SEIZE, program, nullptr, nullptr) != 0) {
    GTEST_SKIP() << "the program's thread cannot be stopped here (ptrace)";
  }
  ASSERT_EQ(ptrace(PTRACE_INTERRUPT, program, nullptr, nullptr), 0);
  int status = 0;
  ASSERT_EQ(waitpid(program, &status, __WALL), program);
  const auto busySince = std::chrono::steady_clock::now();
  ASSERT_TRUE(desktop.keys("ctrl+b"));
  ASSERT_TRUE(desktop.type(" extraordinary text typed while busy"));
  std::this_thread::sleep_until(busySince + std::chrono::seconds(2));
  ASSERT_EQ(ptrace(PTRACE_DETACH, program, nullptr, nullptr), 0);

  ASSERT_TRUE(desktop.type(" extr"));
  ASSERT_TRUE(session.panel().waitCandidates({"extraordinary"})) << shown();
  ASSERT_TRUE(desktop.keys("ctrl+a"));
  ASSERT_TRUE(session.panel().waitHidden());
  ASSERT_TRUE(desktop.keys("Return"));
  EXPECT_EQ(desktop.waitZenity(), 0);
  const std::string typed = "internationally extraordinary text typed while busy extraordinary";
  EXPECT_TRUE(desktop.waitFileEquals(file, typed + "\n"))
      << "the application holds \"" << desktop.readFile(file) << "\"";
  // The program had the keys in the application's order too: it learned what was typed, and
  // nothing made of the completion and the keys after it.
  EXPECT_EQ(desktop.stopQuillmate(), 0);
  const std::vector<std::string> strangers = qmtest::wordsNeverTyped(
      desktop.dictionaryWords(desktop.programDirectory() + "noname.qmd"), kWords, typed);
  EXPECT_TRUE(strangers.empty()) << "learned, never typed: " << strangers[0];
}

// Until the desktop chooses the engine, no keys come, and the program says how to choose
// it; once a field has its focus through it, it says that keys come.
TEST_F(InputMethod, SaysHowToChooseItUntilItIsChosen) {
  ASSERT_TRUE(session.start()) << session.why();
  qmtest::DesktopSession& desktop = session.desktop();
  ASSERT_TRUE(desktop.prepareData(kWords));
  const std::string errors = desktop.tempPath("stderr.txt");
  ASSERT_TRUE(desktop.startQuillmate(errors));
  EXPECT_TRUE(desktop.waitFileContains(errors, "no keys come until Quillmate is the input source"))
      << desktop.readFile(errors);
  ASSERT_TRUE(session.panel().setGlobalEngine("quillmate"));
  const Window window = desktop.startZenity("Typing Target", desktop.tempPath("typed.txt"));
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(desktop.focus(window));
  EXPECT_TRUE(desktop.waitFileContains(errors, "Quillmate is the input source: keys come"))
      << desktop.readFile(errors);
}

// When IBus goes, the program has no more use: it ends as by Exit, its words saved, so
// that the next daemon's start of the input method finds the data directory free.
TEST_F(InputMethod, TheEndOfIbusEndsTheProgramWithItsWordsSaved) {
  ASSERT_TRUE(session.start()) << session.why();
  qmtest::DesktopSession& desktop = session.desktop();
  ASSERT_TRUE(desktop.prepareData(kWords));
  const std::string errors = desktop.tempPath("stderr.txt");
  ASSERT_TRUE(desktop.startQuillmate(errors));
  ASSERT_TRUE(session.panel().setGlobalEngine("quillmate"));
  const Window window = desktop.startZenity("Typing Target", desktop.tempPath("typed.txt"));
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(desktop.focus(window));
  ASSERT_TRUE(desktop.keys("ctrl+shift+F7"));
  ASSERT_TRUE(desktop.type("extraordinary "));
  ASSERT_TRUE(desktop.type("extr"));
  ASSERT_TRUE(session.panel().waitCandidates({"extraordinary"}));
  session.panel().stop();
  session.stopDaemon();
  EXPECT_EQ(desktop.waitQuillmateEnd(), 0) << desktop.readFile(errors);
  EXPECT_NE(desktop.readFile(errors).find("ended by the end of IBus; the dictionary was saved"),
            std::string::npos)
      << desktop.readFile(errors);
  const std::vector<std::string> saved = desktop.dictionaryWords(desktop.programDirectory() + "noname.qmd");
  EXPECT_NE(std::find(saved.begin(), saved.end(), "extraordinary"), saved.end());
}

// The test as an application's toolkit: an input context of its own on the daemon's bus,
// selected with Control+Shift+F7 once open. Each key goes to the engine and is answered
// before the next goes; what the engine commits is gathered.
class ToolkitField {
 public:
  ~ToolkitField() { close(); }
  bool open() {
    ibus_init();
    bus_ = ibus_bus_new();
    if (!bus_ || !ibus_bus_is_connected(bus_)) return false;
    field_ = ibus_bus_create_input_context(bus_, "test-toolkit:field");
    if (!field_) return false;
    ibus_input_context_set_capabilities(field_, IBUS_CAP_FOCUS);
    g_signal_connect(field_, "commit-text", G_CALLBACK(onCommit), this);
    ibus_input_context_focus_in(field_);
    key(IBUS_KEY_F7, 65, IBUS_CONTROL_MASK | IBUS_SHIFT_MASK);
    return true;
  }
  void close() {
    if (field_) g_object_unref(field_);
    if (bus_) g_object_unref(bus_);
    field_ = nullptr;
    bus_ = nullptr;
  }
  IBusInputContext* context() { return field_; }
  // A press (the engine's answer: whether it kept the key from the application) or a release.
  bool press(guint keyval, guint keycode, guint state) {
    return ibus_input_context_process_key_event(field_, keyval, keycode, state);
  }
  void release(guint keyval, guint keycode, guint state) {
    ibus_input_context_process_key_event(field_, keyval, keycode, state | IBUS_RELEASE_MASK);
  }
  // A press sent without waiting for its answer; waitAnswer(the number returned) waits for
  // it: 1 taken, 0 not, -1 none came.
  int pressLater(guint keyval, guint keycode, guint state) {
    answers_.push_back(-1);
    auto* place = new std::pair<ToolkitField*, size_t>(this, answers_.size() - 1);
    ibus_input_context_process_key_event_async(
        field_, keyval, keycode, state, -1, nullptr,
        [](GObject* context, GAsyncResult* result, gpointer data) {
          std::unique_ptr<std::pair<ToolkitField*, size_t>> place(
              static_cast<std::pair<ToolkitField*, size_t>*>(data));
          const gboolean taken = ibus_input_context_process_key_event_async_finish(
              IBUS_INPUT_CONTEXT(context), result, nullptr);
          place->first->answers_[place->second] = taken ? 1 : 0;
        },
        place);
    return static_cast<int>(answers_.size() - 1);
  }
  int waitAnswer(int number) {
    iterateUntil([&] { return answers_[static_cast<size_t>(number)] >= 0; });
    return answers_[static_cast<size_t>(number)];
  }
  bool key(guint keyval, guint keycode, guint state) {
    const bool taken = press(keyval, keycode, state);
    release(keyval, keycode, state);
    return taken;
  }
  void type(const char* word, guint state = 0) {
    for (const char* c = word; *c; ++c) key(static_cast<guint>(*c), 0, state);
  }
  // Waits until the engine has committed `text` since the field opened.
  bool waitCommitted(const std::string& text) {
    return iterateUntil([&] { return committed_ == text; });
  }
  const std::string& committed() const { return committed_; }

 private:
  // Runs the bus's events until `done` holds (five seconds at most).
  bool iterateUntil(const std::function<bool()>& done) {
    bool late = false;
    const guint timer = g_timeout_add(5000, [](gpointer late) {
      *static_cast<bool*>(late) = true;
      return G_SOURCE_REMOVE;
    }, &late);
    while (!done() && !late) g_main_context_iteration(nullptr, TRUE);
    if (!late) g_source_remove(timer);
    return done();
  }
  static void onCommit(IBusInputContext*, IBusText* text, gpointer self) {
    static_cast<ToolkitField*>(self)->committed_ += ibus_text_get_text(text);
  }
  IBusBus* bus_ = nullptr;
  IBusInputContext* field_ = nullptr;
  std::string committed_;
  std::vector<int> answers_;
};

// Control+A typed right after a letter at the popup (the longer prefix still matching),
// before the program has handled the letter (its thread held by a tracer until the engine
// has Control+A): the answer waits for the program's table of the longer prefix, so it
// chooses from it (its completion committed, the key kept from the application) where it
// reached the application, and no table without it is published in between.
TEST_F(InputMethod, ControlLetterRightAfterALetterAtThePopupChooses) {
  ASSERT_TRUE(session.start()) << session.why();
  qmtest::DesktopSession& desktop = session.desktop();
  ASSERT_TRUE(desktop.prepareData(kWords));
  const std::string errors = desktop.tempPath("stderr.txt");
  setenv("QM_IBUS_TRACE", "1", 1);
  ASSERT_TRUE(session.startQuillmate(errors)) << session.why();
  unsetenv("QM_IBUS_TRACE");
  ToolkitField field;
  ASSERT_TRUE(field.open());
  field.type("inter");
  ASSERT_TRUE(session.panel().waitCandidates({"international", "internationally"}));

  const pid_t program = desktop.quillmatePid();
  if (ptrace(PTRACE_SEIZE, program, nullptr, nullptr) != 0) {
    GTEST_SKIP() << "the program's thread cannot be stopped here (ptrace)";
  }
  ASSERT_EQ(ptrace(PTRACE_INTERRUPT, program, nullptr, nullptr), 0);
  int status = 0;
  ASSERT_EQ(waitpid(program, &status, __WALL), program);
  field.type("n");
  field.press(IBUS_KEY_Control_L, 29, 0);
  const int answer = field.pressLater(IBUS_KEY_a, 30, IBUS_CONTROL_MASK);
  const bool waited = desktop.waitFileContains(errors, "a choice waits for the table of the key before it");
  ASSERT_EQ(ptrace(PTRACE_DETACH, program, nullptr, nullptr), 0);
  EXPECT_TRUE(waited) << "Control+A was answered without the program";
  EXPECT_EQ(field.waitAnswer(answer), 1) << "Control+A reached the application";
  field.release(IBUS_KEY_a, 30, IBUS_CONTROL_MASK);
  field.release(IBUS_KEY_Control_L, 29, IBUS_CONTROL_MASK);
  EXPECT_TRUE(field.waitCommitted("ational")) << "committed: \"" << field.committed() << "\"";
  field.close();
  EXPECT_EQ(desktop.stopQuillmate(), 0);
}

// An X11 client hands on the X server's key state, whose bits 13 and 14 are the layout group
// the key was typed under. A key of another group closes the table, and Control plus the key
// of A chooses nothing then (its letters were of the other layout); a word whose keys came
// under two groups is not learned.
TEST_F(InputMethod, AKeyOfAnotherLayoutGroupClosesTheTableAndBreaksTheWord) {
  ASSERT_TRUE(session.start()) << session.why();
  qmtest::DesktopSession& desktop = session.desktop();
  ASSERT_TRUE(desktop.prepareData(kWords));
  ASSERT_TRUE(session.startQuillmate()) << session.why();
  ToolkitField field;
  ASSERT_TRUE(field.open());
  field.type("inter");
  ASSERT_TRUE(session.panel().waitCandidates({"international", "internationally"}));
  constexpr guint kSecondGroup = 1u << 13;
  EXPECT_FALSE(field.press(IBUS_KEY_Control_L, 29, kSecondGroup));
  EXPECT_FALSE(field.press(IBUS_KEY_a, 30, IBUS_CONTROL_MASK | kSecondGroup))
      << "Control+A chose from the table of the other layout";
  field.release(IBUS_KEY_a, 30, IBUS_CONTROL_MASK | kSecondGroup);
  field.release(IBUS_KEY_Control_L, 29, IBUS_CONTROL_MASK | kSecondGroup);
  EXPECT_TRUE(session.panel().waitHidden());
  field.type(" remar");
  field.type("kable learnedword ", kSecondGroup);
  EXPECT_EQ(field.committed(), "");
  field.close();
  EXPECT_EQ(desktop.stopQuillmate(), 0);
  const std::vector<std::string> saved = desktop.dictionaryWords(desktop.programDirectory() + "noname.qmd");
  EXPECT_EQ(std::find(saved.begin(), saved.end(), "remarkable"), saved.end());
  EXPECT_NE(std::find(saved.begin(), saved.end(), "learnedword"), saved.end());
}

// A field that says its purpose is a password or a PIN (as a toolkit tells the input method)
// is private: no table opens in it, and nothing typed there is learned; a field of another
// purpose is assisted as usual. The test is the field's toolkit: an input context of its own.
TEST_F(InputMethod, AFieldForAPasswordOrPinIsPrivate) {
  ASSERT_TRUE(session.start()) << session.why();
  ASSERT_TRUE(session.desktop().prepareData(kWords));
  ASSERT_TRUE(session.startQuillmate()) << session.why();
  ToolkitField toolkit;
  ASSERT_TRUE(toolkit.open());
  IBusInputContext* field = toolkit.context();
  auto key = [&](guint keyval, guint keycode, guint state) { toolkit.key(keyval, keycode, state); };
  auto typeWord = [&](const char* word) { toolkit.type(word); };
  struct Case {
    const char* name;
    guint purpose;
    bool private_;
  };
  // The e-mail field last: the word it learns would be offered in the others too.
  const Case cases[] = {
      {"a password", IBUS_INPUT_PURPOSE_PASSWORD, true},
      {"a PIN", IBUS_INPUT_PURPOSE_PIN, true},
      {"an e-mail address", IBUS_INPUT_PURPOSE_EMAIL, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int before = session.panel().table().updates;
    ibus_input_context_set_content_type(field, c.purpose, 0);
    // A long word finished there, then the beginning of a listed one.
    typeWord("extraordinary conf");
    // Then, in a field of no purpose, a word whose table shows once the program has handled
    // every key before it.
    ibus_input_context_set_content_type(field, IBUS_INPUT_PURPOSE_FREE_FORM, 0);
    key(IBUS_KEY_space, 57, 0);
    typeWord("alp");
    ASSERT_TRUE(session.panel().waitCandidates({"alphabetical"}));
    key(IBUS_KEY_space, 57, 0);
    const qmtest::PanelTable shown = session.panel().table();
    const std::vector<std::string> since(shown.firstCandidates.begin() + before,
                                         shown.firstCandidates.end());
    const bool offered = std::find(since.begin(), since.end(), "configuration") != since.end();
    EXPECT_EQ(offered, !c.private_);
  }
  toolkit.close();
  EXPECT_EQ(session.desktop().stopQuillmate(), 0);
  const std::vector<std::string> saved =
      session.desktop().dictionaryWords(session.desktop().programDirectory() + "noname.qmd");
  // Learned in the e-mail field only.
  EXPECT_NE(std::find(saved.begin(), saved.end(), "extraordinary"), saved.end());
}

// One instance per data directory: a second start of the input method (the desktop's, say)
// while one runs says so and ends, the first one's window to the front.
TEST_F(InputMethod, ASecondStartForTheSameDataSaysSoAndEnds) {
  ASSERT_TRUE(session.start()) << session.why();
  qmtest::DesktopSession& desktop = session.desktop();
  ASSERT_TRUE(desktop.prepareData(kWords));
  ASSERT_TRUE(session.startQuillmate()) << session.why();
  const std::string errors = desktop.tempPath("second.txt");
  const pid_t second = desktop.spawnQuillmate(errors);
  ASSERT_NE(second, 0);
  EXPECT_EQ(qmtest::waitProcess(second, 10000), 0);
  EXPECT_NE(desktop.readFile(errors).find("another quillmate holds the data directory"),
            std::string::npos)
      << desktop.readFile(errors);
  EXPECT_TRUE(desktop.quillmateRunning());
}

// The component the package installs: a private IBus daemon that reads it lists the engine.
TEST(InstalledComponent, AnIbusDaemonListsQuillmate) {
  const std::string root = qmtest::makeTemporaryDirectory("qm-ibus-install-");
  ASSERT_FALSE(root.empty());
  ASSERT_EQ(std::system(("'" + std::string(QM_CMAKE_COMMAND) + "' --install '" + QM_BUILD_DIR +
                         "' --prefix '" + root + "/usr' > /dev/null")
                            .c_str()),
            0);
  const std::string component = root + "/usr/share/ibus/component";
  const std::string directory = root + "/daemon";
  ASSERT_EQ(mkdir(directory.c_str(), 0700), 0);
  // The daemon alone: it needs no session bus for this.
  const pid_t daemon = IbusSession::startDaemon(
      directory, {"DBUS_SESSION_BUS_ADDRESS=unix:path=" + directory + "/no-bus"}, component);
  ASSERT_NE(daemon, 0) << "ibus-daemon did not come up";
  const std::string listing = directory + "/engines.txt";
  const std::string command = "IBUS_ADDRESS='unix:path=" + directory + "/socket' ibus list-engine > '" +
                              listing + "' 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0);
  std::ifstream in(listing);
  const std::string engines((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(engines.find("quillmate - Quillmate"), std::string::npos) << engines;
  kill(-daemon, SIGTERM);
  qmtest::stopProcess(daemon);
  std::system(("rm -rf '" + root + "'").c_str());
}

}  // namespace
