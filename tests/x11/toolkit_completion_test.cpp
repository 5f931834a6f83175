// Applications of other toolkits than xterm's, under openbox: GTK's mousepad and LibreOffice
// Writer (its own X11 toolkit, which takes a release and a press of the same key at the same
// server time for auto-repeat).
//   - Completions: each has doubled letters and a letter typed on at once after the choice, at
//     a slow and a fast rate; the document, saved with Control+S, must hold exactly what was
//     typed and chosen.
//   - Without the accessibility bus the centre of the application's window stands in for the
//     caret, whichever of its windows has the focus: the popup's corner is the same for
//     mousepad (GTK focuses a 1x1 window in its corner) as for xterm.
#include <gtest/gtest.h>

#include "tests/x11/desktop_session.h"

#include <ostream>
#include <sstream>
#include <string>

namespace {

using qmtest::DesktopSession;

enum class Editor { Mousepad, Writer };

struct EditorRun {
  Editor editor;
  int msPerKey;
};

void PrintTo(const EditorRun& run, std::ostream* out) {
  *out << (run.editor == Editor::Writer ? "Writer" : "Mousepad") << run.msPerKey << "ms";
}

class CompletionInEditor : public ::testing::TestWithParam<EditorRun> {};

TEST_P(CompletionInEditor, ArrivesWholeWithTheLetterTypedAfterIt) {
  const EditorRun& run = GetParam();
  DesktopSession session;
  ASSERT_TRUE(session.start(true)) << "the X server or openbox did not come up";
  ASSERT_TRUE(session.prepareData({"committees", "successfully"}));
  ASSERT_TRUE(session.startQuillmate()) << "quillmate did not show its window";
  const std::string file = session.tempPath("document.txt");
  Window editor = 0;
  if (run.editor == Editor::Writer) {
    editor = session.startWriter(file);
    if (!editor && !qmtest::runProgram(session.display(), {"sh", "-c", "command -v soffice"}))
      FAIL() << "LibreOffice Writer is installed but did not come up";
    if (!editor) GTEST_SKIP() << "LibreOffice Writer (soffice) is not installed";
  } else {
    editor = session.startMousepad(file);
  }
  ASSERT_NE(editor, 0u) << "the editor did not come up";
  ASSERT_TRUE(session.focus(editor));
  ASSERT_TRUE(session.keys("ctrl+alt+F7"));
  ASSERT_TRUE(session.startWatchingKeys());

  // Each choice: the prefix, then Control+A and the letters after it in one go, as fast as
  // the rate; the next prefix waits for the popup, or Control+A would reach the editor.
  struct Choice {
    const char* prefix;
    const char* keysAfter;  // xdotool key names pressed right after Control+A
    const char* arrives;
  };
  const Choice choices[] = {
      {"the comm", "s space", "the committeess "},
      {"succ", "y space e n d", "successfullyy end"},
  };
  std::string expected;
  for (const Choice& choice : choices) {
    const int maps = session.popupMaps();
    ASSERT_TRUE(session.typeAt(choice.prefix, run.msPerKey));
    ASSERT_TRUE(session.waitPopupMaps(maps + 1)) << "no popup for " << choice.prefix;
    const std::string delay = std::to_string(run.msPerKey);
    ASSERT_TRUE(qmtest::runProgram(session.display(), {"sh", "-c",
                                   std::string("xdotool key --delay ") + delay + " ctrl+a " +
                                       choice.keysAfter}) == 0);
    expected += choice.arrives;
  }
  // The last word was learned from nothing listed: no popup stays for Control+S to choose.
  ASSERT_TRUE(session.waitPopupHidden());
  ASSERT_TRUE(session.keys("ctrl+s"));
  // Writer saves its text with a byte-order mark and ends the paragraph with a line feed.
  const std::string saved =
      run.editor == Editor::Writer ? "\xEF\xBB\xBF" + expected + "\n" : expected;
  EXPECT_TRUE(session.waitFileSettles(file, saved, 5000)) << "saved: " << session.readFile(file);
  EXPECT_EQ(session.repeatLikePresses(), 0) << "presses that look like an auto-repeat";
  session.stopWatchingKeys();
  std::vector<int> down = session.keysDown();
  EXPECT_TRUE(down.empty()) << "keycode " << (down.empty() ? 0 : down[0]) << " left down";
  EXPECT_EQ(session.stopQuillmate(), 0);
}

INSTANTIATE_TEST_SUITE_P(Openbox, CompletionInEditor,
                         ::testing::Values(EditorRun{Editor::Mousepad, 60},
                                           EditorRun{Editor::Mousepad, 6},
                                           EditorRun{Editor::Writer, 60},
                                           EditorRun{Editor::Writer, 6}),
                         [](const ::testing::TestParamInfo<EditorRun>& info) {
                           return std::string(info.param.editor == Editor::Writer ? "Writer"
                                                                                  : "Mousepad") +
                                  std::to_string(info.param.msPerKey) + "ms";
                         });

enum class Application { Xterm, Mousepad };

struct StandInCase {
  Application application;
  int left;             // where the 800-pixel-wide window goes on the 1280-pixel screen
  bool popupOnTheLeft;  // the corner away from the window's centre
};

void PrintTo(const StandInCase& c, std::ostream* out) {
  *out << (c.application == Application::Xterm ? "Xterm" : "Mousepad") << "At" << c.left;
}

class CaretStandIn : public ::testing::TestWithParam<StandInCase> {};

TEST_P(CaretStandIn, IsTheCentreOfTheApplicationsWindow) {
  const StandInCase& c = GetParam();
  DesktopSession session;
  ASSERT_TRUE(session.start(true)) << "the X server or openbox did not come up";
  ASSERT_TRUE(session.prepareData({"wonderfully"}));
  ASSERT_TRUE(session.startQuillmate()) << "quillmate did not show its window";
  const std::string file = session.tempPath("typed.txt");
  Window window = c.application == Application::Xterm ? session.startXterm("Stand In", file)
                                                      : session.startMousepad(file);
  ASSERT_NE(window, 0u) << "the application did not come up";
  const std::string id = std::to_string(window);
  // Moved once openbox has it (the focus is there), or openbox places it anew; --sync:
  // xdotool returns once the window manager has moved the window.
  ASSERT_TRUE(session.focus(window));
  ASSERT_EQ(qmtest::runProgram(session.display(),
                               {"xdotool", "windowsize", "--sync", id, "800", "400", "windowmove",
                                "--sync", id, std::to_string(c.left), "100"}),
            0);
  ASSERT_TRUE(session.focus(window));
  ASSERT_TRUE(session.keys("ctrl+alt+F7"));
  ASSERT_TRUE(session.type("wo"));
  ASSERT_TRUE(session.waitPopupShown());
  int x = 0, y = 0, width = 0, height = 0;
  ASSERT_TRUE(session.popupGeometry(x, y, width, height));
  int left = 0, top = 0;
  XWindowAttributes area = {};
  session.windowOrigin(window, left, top);
  XGetWindowAttributes(session.watch(), window, &area);
  EXPECT_EQ(x == 0, c.popupOnTheLeft) << "popup at x " << x << "; window at " << left << "," << top
                                      << " " << area.width << "x" << area.height;
  ASSERT_TRUE(session.keys("Escape"));
  EXPECT_EQ(session.stopQuillmate(), 0);
}

// Where the window stands is read once and then followed by its structure events: moved
// between two words (by the window manager, whose frame moves, or without one, the window
// itself), the next popup takes the corner for its new place.
struct MovedCase {
  Application application;
  bool windowManager;
};

void PrintTo(const MovedCase& c, std::ostream* out) {
  *out << (c.application == Application::Xterm ? "Xterm" : "Mousepad")
       << (c.windowManager ? "UnderOpenbox" : "WithoutWindowManager");
}

class MovedWindow : public ::testing::TestWithParam<MovedCase> {};

TEST_P(MovedWindow, TheNextPopupTakesTheCornerForItsNewPlace) {
  const MovedCase& c = GetParam();
  DesktopSession session;
  ASSERT_TRUE(session.start(c.windowManager)) << "the X server did not come up";
  ASSERT_TRUE(session.prepareData({"wonderfully"}));
  ASSERT_TRUE(session.startQuillmate()) << "quillmate did not show its window";
  const std::string file = session.tempPath("typed.txt");
  Window window = c.application == Application::Xterm ? session.startXterm("Moved", file)
                                                      : session.startMousepad(file);
  ASSERT_NE(window, 0u) << "the application did not come up";
  const std::string id = std::to_string(window);
  ASSERT_TRUE(session.focus(window));
  ASSERT_EQ(qmtest::runProgram(session.display(), {"xdotool", "windowsize", "--sync", id, "800", "400"}), 0);
  ASSERT_TRUE(session.focus(window));
  ASSERT_TRUE(session.keys("ctrl+alt+F7"));
  const struct {
    int left;
    bool popupOnTheLeft;
  } places[] = {{20, false}, {400, true}, {20, false}};
  for (const auto& place : places) {
    SCOPED_TRACE(place.left);
    ASSERT_EQ(qmtest::runProgram(session.display(), {"xdotool", "windowmove", "--sync", id,
                                                     std::to_string(place.left), "100"}),
              0);
    ASSERT_TRUE(session.type(" wo"));
    ASSERT_TRUE(session.waitPopupShown());
    int x = 0, y = 0, width = 0, height = 0;
    ASSERT_TRUE(session.popupGeometry(x, y, width, height));
    EXPECT_EQ(x == 0, place.popupOnTheLeft) << "popup at x " << x;
    ASSERT_TRUE(session.keys("Escape"));
    ASSERT_TRUE(session.waitPopupHidden());
  }
  EXPECT_EQ(session.stopQuillmate(), 0);
}

INSTANTIATE_TEST_SUITE_P(Desktop, MovedWindow,
                         ::testing::Values(MovedCase{Application::Xterm, true},
                                           MovedCase{Application::Xterm, false},
                                           MovedCase{Application::Mousepad, true}),
                         [](const ::testing::TestParamInfo<MovedCase>& info) {
                           std::ostringstream name;
                           PrintTo(info.param, &name);
                           return name.str();
                         });

// The window's centre at 420 (left of the middle) and at 800 (right of it, while the window's
// left edge is left of the middle).
INSTANTIATE_TEST_SUITE_P(Openbox, CaretStandIn,
                         ::testing::Values(StandInCase{Application::Xterm, 20, false},
                                           StandInCase{Application::Xterm, 400, true},
                                           StandInCase{Application::Mousepad, 20, false},
                                           StandInCase{Application::Mousepad, 400, true}),
                         [](const ::testing::TestParamInfo<StandInCase>& info) {
                           return std::string(info.param.application == Application::Xterm
                                                  ? "Xterm"
                                                  : "Mousepad") +
                                  "At" + std::to_string(info.param.left);
                         });

}  // namespace
