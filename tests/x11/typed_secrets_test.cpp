// What is typed as a secret on a real desktop is never learned nor completed: keys typed
// while another program holds the keyboard (xterm's Secure Keyboard). Words typed before and
// after are learned as always, which shows that learning itself works in the same run.
#include <gtest/gtest.h>

#include "tests/x11/desktop_session.h"

#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using qmtest::DesktopSession;

bool contains(const std::vector<std::string>& words, const std::string& word) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

TEST(TypedSecrets, NothingTypedUnderXtermsSecureKeyboardIsLearnedOrCompleted) {
  DesktopSession session;
  ASSERT_TRUE(session.start(false));
  ASSERT_TRUE(session.prepareData({"quintessential", "wonderfully"}));
  ASSERT_TRUE(session.startQuillmate());
  const std::string file = session.tempPath("typed.txt");
  // F12 toggles the Secure Keyboard, as the entry of xterm's main menu does.
  Window xterm = session.startXterm(
      "Secret Target", file, {"-xrm", "*VT100.translations: #override <Key>F12: secure()"});
  ASSERT_NE(xterm, 0u);
  ASSERT_TRUE(session.focus(xterm));
  ASSERT_TRUE(session.keys("ctrl+alt+F7"));
  ASSERT_TRUE(session.type("Hydroelectric "));
  ASSERT_TRUE(session.waitFileEquals(file, "Hydroelectric ")) << session.readFile(file);

  session.watchKeyboardGrabs(xterm);
  ASSERT_TRUE(session.keys("F12"));
  ASSERT_TRUE(session.waitKeyboardGrab(true)) << "xterm took no keyboard grab";
  ASSERT_TRUE(session.type("quSecureKeyboardPassphrase "));
  ASSERT_TRUE(session.waitFileEquals(file, "Hydroelectric quSecureKeyboardPassphrase "))
      << session.readFile(file);
  EXPECT_EQ(session.popupMaps(), 0) << "a popup under the grab";

  ASSERT_TRUE(session.keys("F12"));
  ASSERT_TRUE(session.waitKeyboardGrab(false));
  ASSERT_TRUE(session.type("qu"));
  EXPECT_TRUE(session.waitPopupShown()) << "no popup once the grab had ended";
  ASSERT_TRUE(session.keys("Escape"));
  ASSERT_TRUE(session.type(" Photosynthesis "));
  ASSERT_TRUE(session.waitFileEquals(
      file, "Hydroelectric quSecureKeyboardPassphrase qu\x1b Photosynthesis "))
      << session.readFile(file);

  EXPECT_EQ(session.stopQuillmate(), 0);
  const std::vector<std::string> words = session.dictionaryWords();
  EXPECT_TRUE(contains(words, "Hydroelectric"));
  EXPECT_TRUE(contains(words, "Photosynthesis"));
  for (const std::string& word : words)
    EXPECT_EQ(word.find("Passphrase"), std::string::npos) << word << " was learned";
}

// Types `text` (lower-case letters and blanks) with XTEST by keycode: under whatever layout
// group is locked, as a user's keys arrive (xdotool would choose the group of each keysym).
void typeByKeycode(Display* display, const std::string& text) {
  for (char c : text) {
    const KeySym keysym = c == ' ' ? XK_space : XStringToKeysym(std::string(1, c).c_str());
    const KeyCode code = XKeysymToKeycode(display, keysym);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
  }
  XSync(display, False);
}

// A word is learned only when every key of it reached the application under one layout
// group: a keyboard grab of another client that begins or ends in the middle of a word (here
// the test's own window takes the keyboard, as a password prompt that pops up would), and a
// change of the group in the middle of one without a key (XkbLockGroup, as a panel's
// switcher does), break that word; between words they change nothing.
TEST(TypedSecrets, AWordIsLearnedOnlyWhenAllItsKeysReachedTheApplicationUnderOneLayout) {
  DesktopSession session;
  ASSERT_TRUE(session.start(false));
  ASSERT_EQ(qmtest::runProgram(session.display(), {"setxkbmap", "-layout", "us,gb", "-option",
                                                   "srvrkeys:none"}),
            0);
  ASSERT_TRUE(session.prepareData({"quintessential", "wonderfully"}));
  ASSERT_TRUE(session.startQuillmate());
  const std::string file = session.tempPath("typed.txt");
  Window xterm = session.startXterm("Learning Target", file);
  ASSERT_NE(xterm, 0u);
  ASSERT_TRUE(session.focus(xterm));
  ASSERT_TRUE(session.keys("ctrl+alt+F7"));

  Display* display = session.watch();
  Window grabber = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 20, 20, 0, 0, 0);
  XMapWindow(display, grabber);
  XSync(display, False);
  ASSERT_TRUE(qmtest::waitForEvent(display, [&] {
    XWindowAttributes a;
    return XGetWindowAttributes(display, grabber, &a) && a.map_state == IsViewable;
  }));
  ASSERT_TRUE(session.focus(xterm));
  auto grab = [&](bool on) {
    if (on) {
      ASSERT_EQ(XGrabKeyboard(display, grabber, False, GrabModeAsync, GrabModeAsync, CurrentTime),
                GrabSuccess);
    } else {
      XUngrabKeyboard(display, CurrentTime);
    }
    XSync(display, False);
  };
  std::string typed;
  auto typeHere = [&](const std::string& text) {
    ASSERT_TRUE(session.type(text));
    typed += text;
    ASSERT_TRUE(session.waitFileEquals(file, typed)) << session.readFile(file);
  };

  typeHere("con");
  grab(true);
  ASSERT_TRUE(session.type("sumptive "));
  grab(false);
  grab(true);
  ASSERT_TRUE(session.type("co"));
  grab(false);
  typeHere("nsumptive ");
  grab(true);
  ASSERT_TRUE(session.type("secret "));
  grab(false);
  typeHere("marvellous ");

  typeHere("dock");
  ASSERT_TRUE(XkbLockGroup(display, XkbUseCoreKbd, 1));
  XSync(display, False);
  typeByKeycode(display, "zards ");
  typed += "zards ";
  ASSERT_TRUE(session.waitFileEquals(file, typed)) << session.readFile(file);
  typeByKeycode(display, "beautifully ");
  typed += "beautifully ";
  ASSERT_TRUE(session.waitFileEquals(file, typed)) << session.readFile(file);
  ASSERT_TRUE(XkbLockGroup(display, XkbUseCoreKbd, 0));
  XSync(display, False);

  EXPECT_EQ(session.stopQuillmate(), 0);
  const std::vector<std::string> words = session.dictionaryWords();
  for (const char* whole : {"marvellous", "beautifully"})
    EXPECT_TRUE(contains(words, whole)) << whole << " was not learned";
  for (const char* broken : {"consumptive", "sumptive", "nsumptive", "connsumptive", "dockzards",
                             "zards"})
    EXPECT_FALSE(contains(words, broken)) << broken << " was learned";
}

}  // namespace
