// The input method under GNOME Shell on Wayland, as on most desktops today: GNOME Shell
// headless with Quillmate as its input source starts quillmate-ibus through its own IBus
// daemon (its main window on XWayland), a native Wayland GTK3 zenity types through the
// shell, keys come in through the shell's RemoteDesktop interface, and the shell's own
// candidate popup is read by the tests' probe extension.
#include <gtest/gtest.h>

#include "tests/ibus/gnome_session.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using qmtest::GnomeSession;

const std::vector<std::string> kWords = {"international", "internationally", "alphabetical"};

#define START_OR_SKIP(session, words, setup, engine)                          \
  do {                                                                       \
    if (!(session).start(words, setup, engine)) {                            \
      if ((session).skipped()) GTEST_SKIP() << (session).why();              \
      FAIL() << (session).why();                                             \
    }                                                                        \
  } while (false)

// Selected with Control+Shift+F7 (which must reach the engine: Control+Alt+F7 would not), a
// word completed from the shell's popup, which stands under the caret, labelled A, B under
// its title; the completion is committed into the entry, the keys after it follow it.
TEST(GnomeShell, ACompletionFromThePopupAtTheCaretIsCommittedIntoANativeEntry) {
  GnomeSession session;
  START_OR_SKIP(session, kWords, nullptr, true);
  ASSERT_TRUE(session.waitQuillmateWindow()) << session.why();
  const std::string answer = session.path("answer.txt");
  const pid_t zenity = session.startApplication(
      {"zenity", "--entry", "--title", "Typing Target", "--text", "Type"}, "Typing Target", answer);
  ASSERT_NE(zenity, 0) << "zenity did not come up";
  ASSERT_TRUE(session.keys("ctrl+shift+F7"));
  ASSERT_TRUE(session.type("inter"));
  ASSERT_TRUE(session.waitCandidates({"international", "internationally"}));
  const qmtest::ShellPopup popup = session.popup();
  EXPECT_EQ(popup.labels, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(popup.auxiliary, "Control + Letter");
  // Under the caret: its top at the caret's bottom (the shell's pointer between them), near
  // the caret across.
  EXPECT_GT(popup.caretHeight, 0);
  EXPECT_GE(popup.y, popup.caretY + popup.caretHeight - 2);
  EXPECT_LT(popup.y, popup.caretY + popup.caretHeight + 40);
  EXPECT_LT(std::abs(popup.x - popup.caretX), 200);
  ASSERT_TRUE(session.keys("ctrl+b"));
  ASSERT_TRUE(session.waitPopupHidden());
  ASSERT_TRUE(session.type(" ok"));
  ASSERT_TRUE(session.keys("Return"));
  EXPECT_EQ(session.waitProcess(zenity), 0);
  EXPECT_EQ(GnomeSession::readFile(answer), "internationally ok\n");
}

// Every field under GNOME Shell is the shell's as IBus sees it: the application's name comes
// from the accessibility bus, so a set-up by class name is assisted without any selection.
TEST(GnomeShell, ASetUpApplicationIsKnownByItsNameFromTheAccessibilityBus) {
  GnomeSession session;
  START_OR_SKIP(session, kWords, "Zenity", true);
  ASSERT_TRUE(session.waitQuillmateWindow()) << session.why();
  const std::string answer = session.path("answer.txt");
  const pid_t zenity = session.startApplication(
      {"zenity", "--entry", "--title", "Typing Target", "--text", "Type"}, "Typing Target", answer);
  ASSERT_NE(zenity, 0) << "zenity did not come up";
  ASSERT_TRUE(session.type("alp"));
  ASSERT_TRUE(session.waitCandidates({"alphabetical"}));
  session.click(0);
  ASSERT_TRUE(session.waitPopupHidden());
  ASSERT_TRUE(session.keys("Return"));
  EXPECT_EQ(session.waitProcess(zenity), 0);
  EXPECT_EQ(GnomeSession::readFile(answer), "alphabetical\n");
}

// A password entry under GNOME Shell: its keys do come to the input method, but nothing typed
// there is learned (a long word would be, anywhere else) and no popup opens over it.
TEST(GnomeShell, NothingTypedIntoAPasswordEntryIsLearned) {
  GnomeSession session;
  START_OR_SKIP(session, (std::vector<std::string>{"configuration"}), "Zenity", true);
  ASSERT_TRUE(session.waitQuillmateWindow()) << session.why();
  const std::string secret = session.path("secret.txt");
  const pid_t password = session.startApplication(
      {"zenity", "--password", "--title", "Secret Target"}, "Secret Target", secret);
  ASSERT_NE(password, 0) << "zenity did not come up";
  ASSERT_TRUE(session.type("confidential conf"));
  ASSERT_TRUE(session.keys("Return"));
  EXPECT_EQ(session.waitProcess(password), 0);
  EXPECT_EQ(GnomeSession::readFile(secret), "confidential conf\n");
  EXPECT_FALSE(session.popup().shown);

  const std::string answer = session.path("answer.txt");
  const pid_t entry = session.startApplication(
      {"zenity", "--entry", "--title", "Typing Target", "--text", "Type"}, "Typing Target", answer);
  ASSERT_NE(entry, 0);
  ASSERT_TRUE(session.type("conf"));
  EXPECT_TRUE(session.waitCandidates({"configuration"}));
}

}  // namespace
