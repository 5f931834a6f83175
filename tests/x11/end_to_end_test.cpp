// quillmate end to end on a real X server, against applications nobody here wrote: an
// xterm running cat into a file, and zenity's GTK entry. Each test runs with no window
// manager and under openbox. The application must receive exactly the completed word.
#include <gtest/gtest.h>

#include "tests/x11/desktop_session.h"
#include "tests/x11/xvfb_server.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <ostream>

#include <string>
#include <tuple>
#include <vector>

namespace {

using qmtest::DesktopSession;

// The selection hotkey never reaches the application: the full stop typed after it is the
// first thing the terminal gets (it also marks the moment the hotkey has gone by).
const std::string kHotkey = ".";

const std::vector<std::string> kWords = {"quintessential", "wonderfully", "workstation",
                                         "MixedCase_42"};

// The name of a test's desktop parameter: whether openbox runs.
std::string desktopName(const ::testing::TestParamInfo<bool>& info) {
  return info.param ? "Openbox" : "NoWindowManager";
}

// quillmate running over a session with or without openbox, as the fixture's parameter says.
class EndToEndSession : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(session.start(underOpenbox())) << "the X server or openbox did not come up";
    ASSERT_TRUE(session.prepareData(words(), setupTitle(), 0));
    ASSERT_TRUE(session.startQuillmate()) << "quillmate did not show its window";
    file = session.tempPath("typed.txt");
  }

  void TearDown() override {
    // Whatever happened, no key may stay pressed: not Shift, not Control, not a letter.
    std::vector<int> down = session.keysDown();
    EXPECT_TRUE(down.empty()) << "keycode " << (down.empty() ? 0 : down[0]) << " left down";
    EXPECT_EQ(session.stopQuillmate(), 0);
  }

  virtual bool underOpenbox() const = 0;
  virtual const char* setupTitle() { return nullptr; }
  virtual std::vector<std::string> words() { return kWords; }

  // An xterm with the focus, selected with Control+Alt+F7.
  void startSelectedXterm() {
    Window xterm = session.startXterm("Typing Target", file);
    ASSERT_NE(xterm, 0u);
    ASSERT_TRUE(session.focus(xterm));
    ASSERT_TRUE(session.keys("ctrl+alt+F7"));
    ASSERT_TRUE(session.type(kHotkey));
    ASSERT_TRUE(session.waitFileEquals(file, kHotkey)) << session.readFile(file);
  }

  // Types `prefix` and waits for the popup.
  void typeUntilPopup(const std::string& prefix) {
    ASSERT_TRUE(session.type(prefix));
    ASSERT_TRUE(session.waitPopupShown()) << "no popup after " << prefix;
  }

  DesktopSession session;
  std::string file;
};

class EndToEnd : public EndToEndSession, public ::testing::WithParamInterface<bool> {
 protected:
  bool underOpenbox() const override { return GetParam(); }
};

TEST_P(EndToEnd, ControlLetterTypesTheRestOfTheWord) {
  startSelectedXterm();
  typeUntilPopup("qu");
  ASSERT_TRUE(session.keys("ctrl+a"));
  EXPECT_TRUE(session.waitPopupHidden());
  EXPECT_TRUE(session.waitFileEquals(file, kHotkey + "quintessential")) << session.readFile(file);
  // Nothing more arrives after the word: a key typed now comes right after it.
  ASSERT_TRUE(session.keys("period"));
  EXPECT_TRUE(session.waitFileEquals(file, kHotkey + "quintessential.")) << session.readFile(file);
}

TEST_P(EndToEnd, SecondEntryAndTheTypedCaseOfEveryCharacter) {
  startSelectedXterm();
  typeUntilPopup("wo");
  ASSERT_TRUE(session.keys("ctrl+b"));
  EXPECT_TRUE(session.waitFileEquals(file, kHotkey + "workstation")) << session.readFile(file);
  ASSERT_TRUE(session.keys("space"));
  typeUntilPopup("Mi");
  ASSERT_TRUE(session.keys("ctrl+a"));
  EXPECT_TRUE(session.waitFileEquals(file, kHotkey + "workstation MixedCase_42")) << session.readFile(file);
}

TEST_P(EndToEnd, CapsLockOnStillGivesTheWordsOwnCase) {
  startSelectedXterm();
  ASSERT_TRUE(session.keys("Caps_Lock"));
  // With Caps Lock on, the plain m key gives M and Shift+i gives i.
  ASSERT_TRUE(session.keys("m shift+i"));
  ASSERT_TRUE(session.waitPopupShown());
  ASSERT_TRUE(session.keys("ctrl+a"));
  EXPECT_TRUE(session.waitFileEquals(file, kHotkey + "MixedCase_42")) << session.readFile(file);
  ASSERT_TRUE(session.keys("Caps_Lock"));
}

TEST_P(EndToEnd, AClickOnAnEntryChoosesIt) {
  startSelectedXterm();
  typeUntilPopup("wo");
  int x, y, width, height;
  ASSERT_TRUE(session.popupGeometry(x, y, width, height));
  // Three rows of equal height: the title "Control + Letter", A wonderfully, B workstation.
  int row = (height - 2) / 3;
  ASSERT_TRUE(session.click(x + width / 2, y + 1 + row + row / 2));
  EXPECT_TRUE(session.waitPopupHidden());
  EXPECT_TRUE(session.waitFileEquals(file, kHotkey + "wonderfully")) << session.readFile(file);
}

TEST_P(EndToEnd, AClickOnTheTitleOrBesideThePopupTypesNothing) {
  startSelectedXterm();
  typeUntilPopup("wo");
  int x, y, width, height;
  ASSERT_TRUE(session.popupGeometry(x, y, width, height));
  int row = (height - 2) / 3;
  ASSERT_TRUE(session.click(x + width / 2, y + 1 + row / 2));  // the title "Control + Letter"
  EXPECT_TRUE(session.waitPopupHidden());
  ASSERT_TRUE(session.keys("space"));
  typeUntilPopup("wo");
  ASSERT_TRUE(session.click(60, 470));  // inside the xterm, which keeps the focus
  EXPECT_TRUE(session.waitPopupHidden());
  ASSERT_TRUE(session.keys("period"));
  EXPECT_TRUE(session.waitFileEquals(file, kHotkey + "wo wo.")) << session.readFile(file);
}

TEST_P(EndToEnd, EscapeClosesThePopupAndReachesTheApplication) {
  startSelectedXterm();
  typeUntilPopup("qu");
  ASSERT_TRUE(session.keys("Escape"));
  EXPECT_TRUE(session.waitPopupHidden());
  EXPECT_TRUE(session.waitFileEquals(file, kHotkey + "qu\x1b")) << session.readFile(file);
}

TEST_P(EndToEnd, AKeyTypedAtThePopupReachesTheApplicationAndThePopupStaysWithNewEntries) {
  startSelectedXterm();
  typeUntilPopup("wo");
  const int mapsBefore = session.popupMaps(), unmapsBefore = session.popupUnmaps();
  int x = 0, y = 0, width = 0, twoEntries = 0, oneEntry = 0;
  ASSERT_TRUE(session.popupGeometry(x, y, width, twoEntries));
  ASSERT_TRUE(session.keys("n"));
  // The n reaches the xterm, and "won" still has a match: the popup stays on the screen,
  // with the one entry left, and is never unmapped and mapped again.
  EXPECT_TRUE(session.waitFileEquals(file, kHotkey + "won")) << session.readFile(file);
  ASSERT_TRUE(session.waitUntil([&] {
    return session.popupGeometry(x, y, width, oneEntry) && oneEntry < twoEntries;
  })) << "the popup kept its two entries";
  EXPECT_EQ(session.popupMaps(), mapsBefore);
  EXPECT_EQ(session.popupUnmaps(), unmapsBefore);
  ASSERT_TRUE(session.keys("ctrl+a"));
  EXPECT_TRUE(session.waitFileEquals(file, kHotkey + "wonderfully")) << session.readFile(file);
}

// While the popup stays, the letter of an entry that went chooses no more: Control with it
// reaches the application, as any key past the entries does.
TEST_P(EndToEnd, TheLetterOfAnEntryThatWentReachesTheApplication) {
  startSelectedXterm();
  typeUntilPopup("wo");
  ASSERT_TRUE(session.keys("n"));
  EXPECT_TRUE(session.waitFileEquals(file, kHotkey + "won")) << session.readFile(file);
  ASSERT_TRUE(session.waitPopupShown());
  ASSERT_TRUE(session.keys("ctrl+b"));
  EXPECT_TRUE(session.waitPopupHidden());
  EXPECT_TRUE(session.waitFileEquals(file, kHotkey + "won\x02")) << session.readFile(file);
}

TEST_P(EndToEnd, ZenityEntryReceivesTheCompletion) {
  std::string answer = session.tempPath("answer.txt");
  Window entry = session.startZenity("Entry Target", answer);
  ASSERT_NE(entry, 0u);
  ASSERT_TRUE(session.focus(entry));
  ASSERT_TRUE(session.keys("ctrl+alt+F7"));
  typeUntilPopup("wo");
  ASSERT_TRUE(session.startWatchingKeys());
  ASSERT_TRUE(session.keys("ctrl+b"));
  ASSERT_TRUE(session.waitTyped("rkstation")) << session.typedSoFar();
  ASSERT_TRUE(session.keys("Return"));
  EXPECT_EQ(session.waitZenity(), 0);
  EXPECT_EQ(session.readFile(answer), "workstation\n");
}

// Opens the Option menu of the main window and chooses its third item, Setup Application.
void chooseSetupApplication(DesktopSession& session) {
  int x = 0, y = 0;
  ASSERT_TRUE(session.focus(session.mainWindow()));
  ASSERT_TRUE(session.windowOrigin(session.mainWindow(), x, y));
  ASSERT_TRUE(session.click(x + 75, y + 12));  // "Option" in the menu bar
  ASSERT_TRUE(session.keys("Down Down Down Return"));
}

TEST_P(EndToEnd, SetupApplicationAsksForASelectionThenTakesTheClassName) {
  // Nothing selected yet: a message box says how to select, and Enter closes it.
  chooseSetupApplication(session);
  Window box = session.waitWindow(" ");
  ASSERT_NE(box, 0u) << "no message box";
  ASSERT_TRUE(session.focus(box));
  ASSERT_TRUE(session.keys("Return"));
  EXPECT_TRUE(session.waitWindowGone(box));

  // Select the xterm, then set it up: the dialog offers its class name (the part of
  // WM_CLASS that stays the same whatever the title says), Enter takes it.
  startSelectedXterm();
  chooseSetupApplication(session);
  Window dialog = session.waitWindow("Program Name");
  ASSERT_NE(dialog, 0u) << "no dialog";
  ASSERT_TRUE(session.focus(dialog));
  ASSERT_TRUE(session.keys("Return"));
  EXPECT_TRUE(session.waitWindowGone(dialog));
  std::string record("XTerm", 5);
  record.append(21, '\0');  // the rest of the 24-byte title and the depth 0
  EXPECT_TRUE(session.waitFileEquals(session.programDirectory() + "quillmat.hap", record));
}

INSTANTIATE_TEST_SUITE_P(Desktop, EndToEnd, ::testing::Values(false, true),
                         desktopName);

// A set-up application is assisted without Control+Alt+F7: an entry matches a window whose
// title begins with it, or whose class name is it (XTerm, whatever the title says).
struct SetUpCase {
  const char* name;
  const char* entry;  // the set-up application's entry in quillmat.hap
  const char* title;  // the xterm's title
  bool assisted;
};

void PrintTo(const SetUpCase& c, std::ostream* out) { *out << c.name; }

const SetUpCase kSetUpCases[] = {
    {"ByItsTitle", "Setup Target", "Setup Target terminal", true},
    {"NotByAnotherTitle", "Setup Target", "Unrelated terminal", false},
    {"ByClassNameWhateverItsTitle", "XTerm", "user@host: ~/letters", true},
};

class SetUpApplication : public EndToEndSession,
                         public ::testing::WithParamInterface<std::tuple<bool, SetUpCase>> {
 protected:
  bool underOpenbox() const override { return std::get<0>(GetParam()); }
  const char* setupTitle() override { return std::get<1>(GetParam()).entry; }
};

TEST_P(SetUpApplication, IsAssistedWhenItsEntryMatches) {
  const SetUpCase& c = std::get<1>(GetParam());
  Window xterm = session.startXterm(c.title, file);
  ASSERT_NE(xterm, 0u);
  ASSERT_TRUE(session.focus(xterm));
  if (c.assisted) {
    typeUntilPopup("qu");
    ASSERT_TRUE(session.keys("ctrl+a"));
    EXPECT_TRUE(session.waitFileEquals(file, "quintessential")) << session.readFile(file);
    return;
  }
  ASSERT_TRUE(session.type("qu"));
  EXPECT_TRUE(session.waitFileEquals(file, "qu"));
  // Typed and delivered, and still no popup: the keys of unassisted applications pass by.
  ASSERT_TRUE(session.keys("period"));
  EXPECT_TRUE(session.waitFileEquals(file, "qu."));
  EXPECT_EQ(session.popupMaps(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Desktop, SetUpApplication,
    ::testing::Combine(::testing::Values(false, true), ::testing::ValuesIn(kSetUpCases)),
    [](const ::testing::TestParamInfo<std::tuple<bool, SetUpCase>>& info) {
      return desktopName({std::get<0>(info.param), info.index}) + std::get<1>(info.param).name;
    });

// A screen of 3840 x 1080 split into two monitors with xrandr --setmonitor, the pointer on
// the right one when the program starts.
class TwoMonitors : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(session.start(GetParam(), "3840x1080",
                              {"1920/508x1080/286+0+0", "1920/508x1080/286+1920+0"}))
        << "the X server, its monitors or openbox did not come up";
    ASSERT_TRUE(session.prepareData(kWords));
    ASSERT_EQ(qmtest::runProgram(session.display(), {"xdotool", "mousemove", "2800", "500"}), 0);
    ASSERT_TRUE(session.startQuillmate()) << "quillmate did not show its window";
  }
  void TearDown() override { EXPECT_EQ(session.stopQuillmate(), 0); }

  DesktopSession session;
};

// The monitor in use is "the screen": the main window opens on the pointer's monitor with half
// its width and a third of its height, and the popup goes to an upper corner of the monitor
// that holds the focused window, the one opposite the window's centre.
TEST_P(TwoMonitors, TheMonitorInUseIsTheScreen) {
  XWindowAttributes main;
  ASSERT_TRUE(XGetWindowAttributes(session.watch(), session.mainWindow(), &main));
  EXPECT_EQ(main.width, 960);
  EXPECT_EQ(main.height, 360);
  int mainX = 0, mainY = 0;
  ASSERT_TRUE(session.windowOrigin(session.mainWindow(), mainX, mainY));
  EXPECT_GE(mainX, 1920) << "the main window is not on the pointer's monitor";

  struct Case {
    const char* geometry;   // of the xterm typed in; 60x8 is about 370 pixels wide
    int left;               // the popup's left edge, or -1
    int right;              // its right edge, or -1
  };
  const Case cases[] = {
      {"60x8+1960+420", -1, 3840},   // right monitor, left half: its upper-right corner
      {"60x8+3300+420", 1920, -1},   // right monitor, right half: its upper-left corner
      {"60x8+1000+420", 0, -1},      // left monitor, right half
      {"60x8+100+420", -1, 1920},    // left monitor, left half
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.geometry);
    const std::string file = session.tempPath("typed" + std::to_string(n) + ".txt");
    Window xterm = session.startXterm("Monitor Target " + std::to_string(n++), file,
                                      {"-geometry", c.geometry});
    ASSERT_NE(xterm, 0u);
    ASSERT_TRUE(session.focus(xterm));
    ASSERT_TRUE(session.keys("ctrl+alt+F7"));
    ASSERT_TRUE(session.type(kHotkey));
    ASSERT_TRUE(session.waitFileEquals(file, kHotkey)) << session.readFile(file);
    ASSERT_TRUE(session.type("wo"));
    ASSERT_TRUE(session.waitPopupShown());
    int x = 0, y = 0, width = 0, height = 0;
    ASSERT_TRUE(session.popupGeometry(x, y, width, height));
    if (c.left >= 0) {
      EXPECT_EQ(x, c.left);
    }
    if (c.right >= 0) {
      EXPECT_EQ(x + width, c.right);
    }
    EXPECT_EQ(y, 10);
    ASSERT_TRUE(session.keys("Escape"));
    ASSERT_TRUE(session.waitPopupHidden());
  }
}

INSTANTIATE_TEST_SUITE_P(Desktop, TwoMonitors, ::testing::Values(false, true),
                         desktopName);

// A server without RECORD: no key of another application can be seen, so the program says
// "Unable to open Quillmate" and ends with status 0 once the box is closed. That server has
// no XTEST either, so the box is closed through its close box (WM_DELETE_WINDOW).
TEST(WithoutRecord, TheProgramSaysItCannotOpenAndEnds) {
  qmtest::XvfbServer server;
  ASSERT_TRUE(server.start({"-extension", "RECORD"}));
  const std::string dataHome = qmtest::makeTemporaryDirectory("qm-norecord-");
  ASSERT_FALSE(dataHome.empty());
  pid_t quillmate =
      server.spawn({qmtest::programPaths().quillmate}, qmtest::quillmateEnvironment(dataHome));
  ASSERT_NE(quillmate, 0);

  Display* display = XOpenDisplay(server.name().c_str());
  ASSERT_NE(display, nullptr);
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  Window box = 0;
  EXPECT_TRUE(qmtest::waitForEvent(display, [&] {
    box = qmtest::findWindowByTitle(display, " ");
    return box != 0;
  }, 10000)) << "no message box";
  if (box != 0) {
    XEvent close = {};
    close.xclient.type = ClientMessage;
    close.xclient.window = box;
    close.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    close.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, box, False, NoEventMask, &close);
    XFlush(display);
  }
  const int status = qmtest::waitProcess(quillmate, 10000);
  EXPECT_EQ(status, 0);
  if (status < 0) qmtest::stopProcess(quillmate);   // still running: end it
  XCloseDisplay(display);
  std::system((std::string("rm -rf '") + dataHome + "'").c_str());
}

// Our message boxes (titled " ") among the root's children, with their places on the screen.
struct BoxGeometry {
  int x, y, width, height;
};
std::vector<BoxGeometry> messageBoxes(Display* display) {
  std::vector<BoxGeometry> boxes;
  Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, root, &root, &parent, &children, &count)) return boxes;
  for (unsigned i = 0; i < count; ++i) {
    char* name = nullptr;
    XWindowAttributes a;
    if (!XFetchName(display, children[i], &name)) continue;
    const bool isBox = name && std::string(name) == " ";
    XFree(name);
    if (isBox && XGetWindowAttributes(display, children[i], &a) && a.map_state == IsViewable)
      boxes.push_back({a.x, a.y, a.width, a.height});
  }
  if (children) XFree(children);
  return boxes;
}

// Without RECORD the program stops at "Unable to open Quillmate". Closing its main window
// then brings a second box (the dictionary save of the shutdown finds no path): it opens
// below the first, not over it. SIGTERM ends the program with both open.
TEST(WithoutRecord, ASecondBoxLeavesTheFirstVisibleAndSigtermEndsTheProgram) {
  qmtest::XvfbServer server;
  ASSERT_TRUE(server.start({"-extension", "RECORD"}));
  const std::string dataHome = qmtest::makeTemporaryDirectory("qm-norecord-");
  ASSERT_FALSE(dataHome.empty());
  pid_t quillmate =
      server.spawn({qmtest::programPaths().quillmate}, qmtest::quillmateEnvironment(dataHome));
  ASSERT_NE(quillmate, 0);
  Display* display = XOpenDisplay(server.name().c_str());
  ASSERT_NE(display, nullptr);
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  Window main = 0;
  EXPECT_TRUE(qmtest::waitForEvent(display, [&] {
    main = qmtest::findWindowByTitle(display, "Quillmate  [Ctrl+Alt+F7]");
    return main != 0 && messageBoxes(display).size() == 1;
  }, 10000)) << "no main window and box";
  if (main != 0) {
    XEvent close = {};
    close.xclient.type = ClientMessage;
    close.xclient.window = main;
    close.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    close.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, main, False, NoEventMask, &close);
    XFlush(display);
  }
  std::vector<BoxGeometry> boxes;
  EXPECT_TRUE(qmtest::waitForEvent(display, [&] {
    boxes = messageBoxes(display);
    return boxes.size() == 2;
  }, 10000)) << "no second box";
  if (boxes.size() == 2) {
    const BoxGeometry& a = boxes[0];
    const BoxGeometry& b = boxes[1];
    const bool overlap = a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
                         b.y < a.y + a.height;
    EXPECT_FALSE(overlap) << a.x << "," << a.y << " " << a.width << "x" << a.height << " and "
                          << b.x << "," << b.y << " " << b.width << "x" << b.height;
  }
  kill(quillmate, SIGTERM);
  const int status = qmtest::waitProcess(quillmate, 10000);
  EXPECT_EQ(status, 0) << "SIGTERM did not end the program";
  if (status < 0) qmtest::stopProcess(quillmate);
  XCloseDisplay(display);
  std::system((std::string("rm -rf '") + dataHome + "'").c_str());
}

// quillmate --help and --version answer without any display; without one the program says
// why and fails.
TEST(WithoutDisplay, HelpAndVersionAnswerAndTheMessageNamesTheDisplay) {
  struct Case {
    const char* display;   // nullptr: DISPLAY unset
    const char* argument;  // nullptr: none
    int status;
    const char* output;    // found in what it prints
  };
  const Case cases[] = {
      {nullptr, "--help", 0, "usage: quillmate"},
      {nullptr, "--version", 0, "quillmate "},
      {":97", "--help", 0, "qmdict add"},
      {nullptr, nullptr, 1, "DISPLAY is not set"},
      {":97", nullptr, 1, "cannot open the X display \":97\""},
      {nullptr, "--frobnicate", 2, "unknown argument --frobnicate"},
  };
  for (const Case& c : cases) {
    const std::string dataHome = qmtest::makeTemporaryDirectory("qm-nodisplay-");
    ASSERT_FALSE(dataHome.empty());
    std::string command = std::string("env -u DISPLAY XDG_DATA_HOME=") + dataHome + " ";
    if (c.display) command += std::string("DISPLAY=") + c.display + " ";
    command += "'" + qmtest::programPaths().quillmate + "'";
    if (c.argument) command += std::string(" ") + c.argument;
    command += " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[256];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    const int status = pclose(pipe);
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, c.status) << command;
    EXPECT_NE(output.find(c.output), std::string::npos) << command << ": " << output;
    std::system((std::string("rm -rf '") + dataHome + "'").c_str());
  }
}

}  // namespace

namespace {

// A word list of 59,900 bytes: the second long word learned brings the Buffer Full box.
class FullWordList : public EndToEnd {
  std::vector<std::string> words() override {
    std::vector<std::string> list;
    for (int i = 0; i < 5990; ++i) {
      std::string word = "w";
      for (int n = i, digits = 0; digits < 8; ++digits, n /= 26) word += char('a' + n % 26);
      list.push_back(word);
    }
    return list;
  }
};

// A message box that comes while the user types in another application leaves the keyboard
// focus there: the keys typed on reach the application, never the box's buttons. Answered,
// the box gives the focus back to where it was.
TEST_P(FullWordList, TheBufferFullBoxLeavesTheFocusInTheApplication) {
  startSelectedXterm();
  const std::string first(50, 'y'), second(50, 'z');
  ASSERT_TRUE(session.type(first + " " + second + " "));
  Window box = session.waitWindow(" ");
  ASSERT_NE(box, 0u) << "no Buffer Full box";
  ASSERT_TRUE(session.type("abc def"));
  EXPECT_TRUE(session.waitFileEquals(file, kHotkey + first + " " + second + " abc def")) << session.readFile(file);
  Window focused = 0;
  int revert = 0;
  XGetInputFocus(session.watch(), &focused, &revert);
  EXPECT_NE(focused, box);
  // The user goes to the box and answers it with the keyboard.
  ASSERT_TRUE(session.focus(box));
  ASSERT_TRUE(session.keys("Escape"));
  EXPECT_TRUE(session.waitWindowGone(box));
  ASSERT_TRUE(session.type("g"));
  EXPECT_TRUE(session.waitFileEquals(file, kHotkey + first + " " + second + " abc defg")) << session.readFile(file);
}

INSTANTIATE_TEST_SUITE_P(Desktop, FullWordList, ::testing::Values(false, true),
                         desktopName);

}  // namespace

namespace {

// Whether the main window shows the band of notices: its pale yellow just below the menu bar.
bool noticeBandShown(DesktopSession& session) {
  XImage* image = XGetImage(session.watch(), session.mainWindow(), 2, 28, 1, 1, AllPlanes, ZPixmap);
  if (!image) return false;
  const unsigned long pixel = XGetPixel(image, 0, 0);
  XDestroyImage(image);
  return pixel == 0xFFF4C4;
}

// Waits until the band is shown (or gone), looking again whenever the main window is drawn.
bool waitNoticeBand(DesktopSession& session, Damage damage, bool shown) {
  return qmtest::waitForEvent(session.watch(), [&] {
    XDamageSubtract(session.watch(), damage, None, None);
    return noticeBandShown(session) == shown;
  });
}

}  // namespace

// The server's keymap keeps Control+Alt+F7 for a terminal switch, or frees it, while the
// program runs: the notice comes and goes with it, on standard error and in the main window.
TEST(HotkeyNotice, FollowsTheServersKeymap) {
  DesktopSession session;
  ASSERT_TRUE(session.start(false));
  ASSERT_TRUE(session.prepareData({"wonderfully"}));
  const std::string errors = session.tempPath("stderr.txt");
  ASSERT_TRUE(session.startQuillmate(errors));
  int damageEvent = 0, damageError = 0;
  ASSERT_TRUE(XDamageQueryExtension(session.watch(), &damageEvent, &damageError));
  int major = 1, minor = 1;
  ASSERT_TRUE(XDamageQueryVersion(session.watch(), &major, &minor));
  Damage damage = XDamageCreate(session.watch(), session.mainWindow(), XDamageReportNonEmpty);
  EXPECT_TRUE(waitNoticeBand(session, damage, false)) << "a notice while the hotkey is free";

  ASSERT_EQ(qmtest::runProgram(session.display(), {"setxkbmap", "-option", ""}), 0);
  EXPECT_TRUE(session.waitFileContains(errors, "switches virtual terminals on Control+Alt+F7"))
      << session.readFile(errors);
  EXPECT_TRUE(waitNoticeBand(session, damage, true)) << "no notice once the server keeps the hotkey";

  ASSERT_EQ(qmtest::runProgram(session.display(), {"setxkbmap", "-option", "srvrkeys:none"}), 0);
  EXPECT_TRUE(session.waitFileContains(errors, "Control+Alt+F7 reaches the applications again"))
      << session.readFile(errors);
  EXPECT_TRUE(waitNoticeBand(session, damage, false)) << "the notice stays after the hotkey was freed";
  EXPECT_EQ(session.stopQuillmate(), 0);
}

// On a Wayland session the X11 program sees the keys of X11 applications only: it says how
// to make Quillmate the input method instead, on standard error and in its main window.
TEST(WaylandNotice, TellsHowToAddTheInputSource) {
  DesktopSession session;
  ASSERT_TRUE(session.start(false));
  ASSERT_TRUE(session.prepareData({"wonderfully"}));
  session.addEnvironment({"WAYLAND_DISPLAY=wayland-test"});
  const std::string errors = session.tempPath("stderr.txt");
  ASSERT_TRUE(session.startQuillmate(errors));
  EXPECT_TRUE(session.waitFileContains(errors, "add the input source Quillmate in GNOME Settings"))
      << session.readFile(errors);
  int damageEvent = 0, damageError = 0;
  ASSERT_TRUE(XDamageQueryExtension(session.watch(), &damageEvent, &damageError));
  int major = 1, minor = 1;
  ASSERT_TRUE(XDamageQueryVersion(session.watch(), &major, &minor));
  Damage damage = XDamageCreate(session.watch(), session.mainWindow(), XDamageReportNonEmpty);
  EXPECT_TRUE(waitNoticeBand(session, damage, true)) << "no notice in the main window";
  EXPECT_EQ(session.stopQuillmate(), 0);
}
