// What is typed as a secret on a real desktop is never learned nor completed: keys typed
// while another program holds the keyboard (xterm's Secure Keyboard). Words typed before and
// after are learned as always, which shows that learning itself works in the same run.
#include <gtest/gtest.h>

#include "tests/x11/desktop_session.h"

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

}  // namespace
