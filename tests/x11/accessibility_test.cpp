// quillmate with the desktop's accessibility bus running (a private one per test): a GTK
// password field is known as such, so nothing typed there is learned or completed; and the
// caret that GTK, Qt and browser text tells places the popup. The test's own listener on the
// bus is the witness of where the focus and the caret are. Skipped, with the reason, where
// the buses cannot start or an application is not installed.
#include <gtest/gtest.h>

#include "tests/x11/accessibility_session.h"
#include "tests/x11/desktop_session.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace {

using qmtest::AccessibilitySession;
using qmtest::DesktopSession;

const std::vector<std::string> kWords = {"quintessential", "wonderfully", "workstation"};

bool installed(const std::string& program) {
  std::string command = "command -v '" + program + "' > /dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

bool contains(const std::vector<std::string>& words, const std::string& part) {
  return std::any_of(words.begin(), words.end(),
                     [&](const std::string& w) { return w.find(part) != std::string::npos; });
}

class WithAccessibilityBus : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(session.start(false)) << "the X server did not come up";
    if (!bus.start(session.display())) {
      GTEST_SKIP() << bus.why();
    }
    session.addEnvironment(bus.environment());
    session.addEnvironment({"HOME=" + session.dataDirectory()});
    ASSERT_TRUE(session.prepareData(kWords));
    ASSERT_TRUE(session.startQuillmate()) << "quillmate did not show its window";
  }

  void TearDown() override {
    if (session.quillmatePid()) {
      EXPECT_EQ(session.stopQuillmate(), 0);
    }
  }

  DesktopSession session;
  AccessibilitySession bus;
};

// Types a password and Return into the focused password field of `window`, which must
// then show (file, or window title) that it got the password; then shows that a terminal
// beside it learns as always, and that the password was not learned.
void typePasswordAndCheck(DesktopSession& session, AccessibilitySession& bus, Window window,
                          const std::string& answerFile, const std::string& answerTitle) {
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(session.focus(window));
  ASSERT_TRUE(bus.waitFocus({qmtest::kRolePasswordText})) << "no password field got the focus";
  ASSERT_TRUE(session.keys("ctrl+alt+F7"));
  ASSERT_TRUE(session.type("quTr0ub4dorPassphrase"));
  ASSERT_TRUE(session.keys("Return"));
  if (!answerFile.empty())
    ASSERT_TRUE(session.waitFileEquals(answerFile, "quTr0ub4dorPassphrase\n"));
  else
    ASSERT_NE(session.waitWindow(answerTitle, 15000), 0u) << "the field did not get it all";
  EXPECT_EQ(session.popupMaps(), 0) << "a popup in the password field";

  const std::string typed = session.tempPath("typed.txt");
  Window xterm = session.startXterm("Typing Target", typed);
  ASSERT_NE(xterm, 0u);
  ASSERT_TRUE(session.focus(xterm));
  ASSERT_TRUE(session.keys("ctrl+alt+F7"));
  ASSERT_TRUE(session.type("Hydroelectric "));
  ASSERT_TRUE(session.waitFileEquals(typed, "Hydroelectric "));
  EXPECT_EQ(session.stopQuillmate(), 0);
  const std::vector<std::string> words = session.dictionaryWords();
  EXPECT_TRUE(contains(words, "Hydroelectric"));
  EXPECT_FALSE(contains(words, "Passphrase")) << "the password was learned";
}

TEST_F(WithAccessibilityBus, NothingTypedIntoAGtkPasswordFieldIsLearnedOrCompleted) {
  if (!installed("zenity")) GTEST_SKIP() << "zenity is not installed";
  const std::string answer = session.tempPath("password.txt");
  Window dialog = session.startApplication(
      {"sh", "-c", "exec zenity --password --title \"$0\" > \"$1\"", "Password Target", answer},
      "Password Target");
  typePasswordAndCheck(session, bus, dialog, answer, "");
}

TEST_F(WithAccessibilityBus, NothingTypedIntoABrowsersPasswordFieldIsLearnedOrCompleted) {
  if (!installed("chromium")) GTEST_SKIP() << "chromium is not installed";
  // The page names itself after what the field got once Return is pressed.
  Window browser = session.startApplication(
      {"chromium", "--no-sandbox", "--force-renderer-accessibility", "--no-first-run",
       "--disable-gpu",
       "--app=data:text/html,<title>Password Page</title><input type=password autofocus "
       "onkeydown=\"if(event.key=='Enter')document.title='Got '+this.value\">"},
      "Password Page", {"ACCESSIBILITY_ENABLED=1"});
  typePasswordAndCheck(session, bus, browser, "", "Got quTr0ub4dorPassphrase");
}

// An application whose text tells its caret: where it starts, the programs it needs, its
// window's title, extra variables, and the roles its text has.
struct CaretApp {
  const char* name;
  std::vector<std::string> argv;
  const char* title;
  std::vector<std::string> env;
  std::vector<uint32_t> roles;
};

void PrintTo(const CaretApp& app, std::ostream* out) { *out << app.name; }

class CaretOfTheFocusedText : public WithAccessibilityBus,
                              public ::testing::WithParamInterface<CaretApp> {};

// Whether the popup lies in the upper-right corner (else the upper-left one).
bool popupOnTheRight(DesktopSession& session) {
  int x = 0, y = 0, width = 0, height = 0;
  return session.popupGeometry(x, y, width, height) && x > 0;
}

TEST_P(CaretOfTheFocusedText, ChoosesThePopupsCorner) {
  const CaretApp& app = GetParam();
  if (!installed(app.argv[0])) GTEST_SKIP() << app.argv[0] << " is not installed";
  Window window = session.startApplication(app.argv, app.title, app.env);
  ASSERT_NE(window, 0u) << "no window titled " << app.title;
  // The window's centre right of the screen's middle, its text beginning left of it: the
  // corner tells which of the two decided.
  ASSERT_EQ(qmtest::runProgram(session.display(), {"xdotool", "windowsize", std::to_string(window),
                                                   "1000", "500", "windowmove",
                                                   std::to_string(window), "250", "50"}),
            0);
  ASSERT_TRUE(session.focus(window));
  ASSERT_TRUE(bus.waitFocus(app.roles)) << "no text of " << app.name << " got the focus";
  ASSERT_TRUE(session.keys("ctrl+alt+F7"));

  ASSERT_TRUE(session.type("wo"));
  ASSERT_TRUE(session.waitPopupShown());
  int caretX = 0, caretY = 0;
  ASSERT_TRUE(bus.caretOnScreen(caretX, caretY)) << app.name << " tells no caret";
  ASSERT_LT(caretX, 640 - 40) << "the text does not begin on the left";
  EXPECT_TRUE(popupOnTheRight(session)) << "caret at x " << caretX;

  // The caret moves right of the middle as text is typed (the first key closes the popup):
  // the next popup follows it.
  ASSERT_TRUE(session.type(" xyz xyz xyz xyz xyz xyz xyz xyz xyz xyz xyz xyz xyz xyz xyz xyz xyz"
                           " xyz xyz xyz wo"));
  ASSERT_TRUE(session.waitPopupShown());
  ASSERT_TRUE(bus.caretOnScreen(caretX, caretY));
  ASSERT_GT(caretX, 640 + 40) << "the caret did not go right of the middle";
  EXPECT_FALSE(popupOnTheRight(session)) << "caret at x " << caretX;
}

std::vector<CaretApp> caretApps() {
  return {
      {"GtkEntry", {"zenity", "--entry", "--title", "Caret Target", "--text", "Type"},
       "Caret Target", {}, {qmtest::kRoleEntry, qmtest::kRoleText}},
      {"GtkEditor", {"mousepad", "--disable-server"}, "Untitled 1 - Mousepad", {},
       {qmtest::kRoleText}},
      {"QtEditor", {"featherpad"}, "Untitled", {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1"},
       {qmtest::kRoleText, qmtest::kRoleEntry, qmtest::kRoleParagraph}},
      {"Browser",
       {"chromium", "--no-sandbox", "--force-renderer-accessibility", "--no-first-run",
        "--disable-gpu",
        "--app=data:text/html,<title>Caret Web</title><input autofocus style='width:90%'>"},
       "Caret Web", {"ACCESSIBILITY_ENABLED=1"}, {qmtest::kRoleEntry}},
  };
}

INSTANTIATE_TEST_SUITE_P(Applications, CaretOfTheFocusedText, ::testing::ValuesIn(caretApps()),
                         [](const ::testing::TestParamInfo<CaretApp>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
