// Quillmate on Windows, end to end under Wine: the cross-built quillmate.exe assists Wine's
// notepad, keys come from the X server (xdotool), and what notepad holds is read back with
// WM_GETTEXT. Each test has a server, a Wine prefix, quillmate and notepad of its own.
// GoogleTest before the X headers, whose macros (None, Bool) its own names would meet.
#include <gtest/gtest.h>

#include "tests/win32/wine_session.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>

namespace qmtest {
namespace {

const std::vector<std::string> kWords = {"quintessential", "workstation", "wonderfully",
                                         "MixedCase_42"};

class WineNotepad : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why = wineSkipReason();
    if (!why.empty()) GTEST_SKIP() << why;
    session_ = std::make_unique<WineSession>();
    ASSERT_TRUE(session_->start()) << "Xvfb, openbox or the Wine prefix did not come up";
    ASSERT_TRUE(session_->prepareDictionary(kWords));
    ASSERT_TRUE(session_->startQuillmate());
    ASSERT_TRUE(session_->startNotepad());
    ASSERT_TRUE(session_->keys("ctrl+alt+F7")) << "selecting notepad";
  }

  void TearDown() override {
    if (!session_) return;
    // Whatever happened, no key may stay pressed: not Shift, not Control, not a letter.
    EXPECT_EQ(session_->keysDown(), "");
    session_->stop();
  }

  void typeUntilPopup(const std::string& prefix) {
    ASSERT_TRUE(session_->type(prefix));
    ASSERT_TRUE(session_->waitPopupShown()) << "text so far: " << session_->text();
  }

  WineSession& session() { return *session_; }

 private:
  std::unique_ptr<WineSession> session_;
};

TEST_F(WineNotepad, ControlLetterTypesTheCompletionAndTheNextKeyComesAfterIt) {
  typeUntilPopup("qu");
  ASSERT_TRUE(session().keys("ctrl+a"));
  EXPECT_TRUE(session().waitText("quintessential")) << session().text();
  EXPECT_TRUE(session().waitPopupHidden());
  ASSERT_TRUE(session().type("."));
  EXPECT_TRUE(session().waitText("quintessential.")) << session().text();
}

TEST_F(WineNotepad, AKeyThatOnlyClosesThePopupReachesNotepadAtOnce) {
  typeUntilPopup("wo");
  ASSERT_TRUE(session().type("n"));
  EXPECT_TRUE(session().waitText("won")) << session().text();
  // The popup of the longer prefix chooses on as before.
  ASSERT_TRUE(session().waitPopupShown());
  ASSERT_TRUE(session().keys("ctrl+a"));
  EXPECT_TRUE(session().waitText("wonderfully")) << session().text();
}

TEST_F(WineNotepad, EscapeClosesThePopupAndTheNextKeyArrivesOnce) {
  typeUntilPopup("qu");
  ASSERT_TRUE(session().keys("Escape"));
  EXPECT_TRUE(session().waitPopupHidden());
  ASSERT_TRUE(session().type("x"));
  EXPECT_TRUE(session().waitText("qux")) << session().text();
}

TEST_F(WineNotepad, KeysHeldBackWhileThePopupIsOpenAreReplayedInOrder) {
  // While the popup is open the program takes only the keys that choose: Control and then
  // Home reach notepad as typed, at once, and close the popup. Control+Home moves the caret
  // to the start of the text, where the x typed after it lands.
  ASSERT_TRUE(session().type("ab"));
  ASSERT_TRUE(session().keys("Return"));
  typeUntilPopup("qu");
  ASSERT_TRUE(session().keys("ctrl+Home"));
  EXPECT_TRUE(session().waitPopupHidden());
  ASSERT_TRUE(session().type("x"));
  EXPECT_TRUE(session().waitText("xab\\r\\nqu")) << session().text();
}

TEST_F(WineNotepad, KeysTypedWhileTheProgramIsBlockedArriveInOrderAndTheChoiceIsMade) {
  // The program's thread is busy for 1.5 s (as with a long save) while the keys come: the
  // hook's own thread answers every one at once, holds them back, and the program decides
  // them in order afterwards, the Control+A among them as the choice it is.
  ASSERT_TRUE(session().blockQuillmate());
  ASSERT_TRUE(session().type("qu"));
  ASSERT_TRUE(session().keys("ctrl+a"));
  ASSERT_TRUE(session().type(". Done"));
  EXPECT_TRUE(session().waitText("quintessential. Done")) << session().text();
}

TEST_F(WineNotepad, KeysSentInOneBatchAreDecidedInOrder) {
  // A program that types for the user puts every key in the input at once: the Control+A
  // right behind "qu" still finds the popup that "qu" opens.
  EXPECT_EQ(session().sendInput("qu^a wo^a."), "20");
  EXPECT_TRUE(session().waitText("quintessential wonderfully.")) << session().text();
}

TEST_F(WineNotepad, AKeyboardHookThatWindowsTookOutIsPutBackAndSaidOnce) {
  // The hook goes without a word, as Windows takes out one that answered late; the keys
  // typed then reach notepad all the same, and the watchdog, finding keys the system saw
  // and the hook did not, puts it back and says so.
  ASSERT_TRUE(session().dropHook());
  ASSERT_TRUE(session().type("unseen"));
  const std::string notice = session().waitNotice("installed again");
  EXPECT_NE(notice.find("keyboard hook"), std::string::npos) << "notices: " << notice;
  EXPECT_TRUE(session().waitText("unseen")) << session().text();
  // Assisted again.
  typeUntilPopup(" wo");
  ASSERT_TRUE(session().keys("ctrl+a"));
  EXPECT_TRUE(session().waitText("unseen wonderfully")) << session().text();
}

TEST_F(WineNotepad, AClickOnAnEntryTypesIt) {
  typeUntilPopup("wo");
  int x = 0, y = 0, width = 0, height = 0;
  ASSERT_TRUE(session().popupGeometry(x, y, width, height));
  // Rows: the title, then A wonderfully, B workstation (the list is sorted).
  const int rows = 3;
  ASSERT_TRUE(session().click(x + width / 2, y + height * 5 / (2 * rows)));
  EXPECT_TRUE(session().waitText("workstation")) << session().text();
}

TEST_F(WineNotepad, WithCapsLockOnTheWordIsTypedInItsOwnCase) {
  // Caps Lock through X: Wine undoes a Caps Lock injected with SendInput at the next real key.
  ASSERT_TRUE(session().keys("Caps_Lock"));
  // With Caps Lock on, the plain m key gives M and Shift+i gives i.
  ASSERT_TRUE(session().keys("m shift+i"));
  ASSERT_TRUE(session().waitPopupShown()) << session().text();
  ASSERT_TRUE(session().keys("ctrl+a"));
  EXPECT_TRUE(session().waitText("MixedCase_42")) << session().text();
  ASSERT_TRUE(session().keys("Caps_Lock"));
}

TEST_F(WineNotepad, TheEndOfTheSessionSavesWhatWasLearned) {
  ASSERT_TRUE(session().type("extraordinarily "));
  ASSERT_TRUE(session().waitText("extraordinarily "));
  EXPECT_EQ(session().endSession(), "ended");
  ASSERT_TRUE(session().waitQuillmateEnded());
  std::ifstream in(session().dataDirectory() + "noname.qmd", std::ios::binary);
  std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(saved.find("extraordinarily"), std::string::npos);
}

TEST_F(WineNotepad, NothingTypedInAPasswordFieldIsLearned) {
  ASSERT_TRUE(session().startPasswordWindow());
  ASSERT_TRUE(session().keys("ctrl+alt+F7")) << "selecting the password window";
  ASSERT_TRUE(session().type("extraordinarily "));
  // Back in notepad, selected again, a word that is learned, so the save is known to have run.
  ASSERT_TRUE(session().focusNotepad());
  ASSERT_TRUE(session().keys("ctrl+alt+F7"));
  ASSERT_TRUE(session().type("magnificently "));
  ASSERT_TRUE(session().waitText("magnificently "));
  EXPECT_EQ(session().endSession(), "ended");
  ASSERT_TRUE(session().waitQuillmateEnded());
  std::ifstream in(session().dataDirectory() + "noname.qmd", std::ios::binary);
  std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(saved.find("magnificently"), std::string::npos);
  EXPECT_EQ(saved.find("extraordinarily"), std::string::npos) << "typed into a password field";
}

TEST_F(WineNotepad, ThePopupTakesTheUpperCornerAwayFromTheRealCaret) {
  // Notepad's caret on the left half of the screen: the popup sits in the upper right.
  typeUntilPopup("wo");
  int x = 0, y = 0, width = 0, height = 0;
  ASSERT_TRUE(session().popupGeometry(x, y, width, height));
  EXPECT_EQ(x + width, session().screenWidth());
  EXPECT_LT(y, 40);
  ASSERT_TRUE(session().keys("Escape"));
  ASSERT_TRUE(session().waitPopupHidden());
  // Moved so that the caret is on the right half: the upper left.
  ASSERT_TRUE(session().moveNotepad(session().screenWidth() / 2 + 100, 300));
  ASSERT_TRUE(session().focusNotepad());
  typeUntilPopup(" wo");
  ASSERT_TRUE(session().popupGeometry(x, y, width, height));
  EXPECT_EQ(x, 0) << "caret at " << session().caret();
}

TEST_F(WineNotepad, ASecondStartLeavesTheDataDirectoryToTheFirst) {
  EXPECT_EQ(session().startSecondQuillmate(), 0) << "it brings the first one's window forward";
  // The first one goes on assisting notepad.
  ASSERT_TRUE(session().focusNotepad());
  typeUntilPopup("qu");
  ASSERT_TRUE(session().keys("ctrl+a"));
  EXPECT_TRUE(session().waitText("quintessential")) << session().text();
}

// A box comes up while the user types in notepad (Setup Application with nothing selected):
// notepad keeps the keys; a click on the box gives it the keyboard, and Enter answers it.
TEST(WineBoxes, ABoxLeavesTheKeysToNotepadUntilItIsClickedThenEnterAnswersIt) {
  std::string why = wineSkipReason();
  if (!why.empty()) GTEST_SKIP() << why;
  WineSession session;
  ASSERT_TRUE(session.start());
  ASSERT_TRUE(session.prepareDictionary(kWords));
  ASSERT_TRUE(session.startQuillmate());
  ASSERT_TRUE(session.startNotepad());
  ASSERT_TRUE(session.command(17));   // Option, Setup Application...
  const std::string place = session.waitBox(true);
  ASSERT_NE(place, "<none>");
  ASSERT_TRUE(session.type("still here"));
  EXPECT_TRUE(session.waitText("still here")) << session.text();
  int x = 0, y = 0, width = 0, height = 0;
  ASSERT_EQ(std::sscanf(place.c_str(), "%d %d %d %d", &x, &y, &width, &height), 4);
  ASSERT_TRUE(session.click(x + width / 4, y + height / 2));   // on its text, not a button
  ASSERT_TRUE(session.waitFocus("Button 1")) << "the box has the keyboard: " << session.focusedControl();
  ASSERT_TRUE(session.keys("Return"));
  EXPECT_EQ(session.waitBox(false), "<none>") << "Enter answered the box";
  EXPECT_EQ(session.text(), "still here") << "the Enter went to the box, not to notepad";
  EXPECT_EQ(session.keysDown(), "");
  session.stop();
}

// quillmate.exe has no console: why it cannot start is said in a box, and it ends.
TEST(WineStartup, ARefusedDataDirectoryIsSaidInABox) {
  std::string why = wineSkipReason();
  if (!why.empty()) GTEST_SKIP() << why;
  WineSession session;
  ASSERT_TRUE(session.start());
  // A file where the data directory belongs.
  std::string roaming = session.dataDirectory();
  roaming.pop_back();
  { std::ofstream(roaming) << "not a directory"; }
  ASSERT_TRUE(session.launchQuillmate());
  const std::string text = session.startupFailure();
  EXPECT_NE(text.find("will not use the data directory"), std::string::npos) << text;
  EXPECT_NE(text.find("it is no directory"), std::string::npos) << text;
  EXPECT_TRUE(session.waitQuillmateEnded()) << "it ends once the box is answered";
  session.stop();
}

// Characters that the layout has no key for reach the application as themselves.
TEST(WineCharacters, AnAccentedLetterTheUsLayoutLacksIsTypedAsItself) {
  std::string why = wineSkipReason();
  if (!why.empty()) GTEST_SKIP() << why;
  WineSession session;
  ASSERT_TRUE(session.start());
  ASSERT_TRUE(session.writeDictionary({"caf\xC3\xA9 cr\xC3\xA8me", "na\xC3\xAFve \xE2\x82\xAC" "5"}));
  ASSERT_TRUE(session.startQuillmate());
  ASSERT_TRUE(session.startNotepad());
  ASSERT_TRUE(session.keys("ctrl+alt+F7"));
  ASSERT_TRUE(session.type("ca"));
  ASSERT_TRUE(session.waitPopupShown());
  ASSERT_TRUE(session.keys("ctrl+a"));
  EXPECT_TRUE(session.waitText("caf\xC3\xA9 cr\xC3\xA8me")) << session.text();
  ASSERT_TRUE(session.waitPopupHidden());
  ASSERT_TRUE(session.type(" na"));
  ASSERT_TRUE(session.waitPopupShown());
  ASSERT_TRUE(session.keys("ctrl+a"));
  EXPECT_TRUE(session.waitText("caf\xC3\xA9 cr\xC3\xA8me na\xC3\xAFve \xE2\x82\xAC" "5")) << session.text();
  EXPECT_EQ(session.keysDown(), "");
  session.stop();
}

// The file dialog as Windows shows it: the caption of the run that asked for one ("Save As:")
// and none for the next run, a pattern typed and Enter listing its files, a full path typed
// and Enter choosing that file.
TEST(WineDialogs, TheFileDialogTakesPatternsAndPathsAndItsCaptionServesOneRun) {
  std::string why = wineSkipReason();
  if (!why.empty()) GTEST_SKIP() << why;
  WineSession session;
  ASSERT_TRUE(session.start());
  ASSERT_TRUE(session.prepareDictionary(kWords));
  {
    std::ofstream notes(session.dataDirectory() + "notes.txt");
    notes << "Remember the housewarming and the anniversary.\n";
  }
  ASSERT_TRUE(session.startQuillmate());
  ASSERT_TRUE(session.startProbe());
  ASSERT_TRUE(session.focusQuillmate());   // the user works in it, so its dialogs have the keys

  auto open = [](const std::string& d) { return d != "<none>"; };
  auto closed = [](const std::string& d) { return d == "<none>"; };
  ASSERT_TRUE(session.command(23));   // File, Save As...
  std::string dialog = session.waitDialog(open);
  EXPECT_EQ(dialog.substr(0, dialog.find('|')), "Save As:") << dialog;
  ASSERT_TRUE(session.keys("Escape"));
  ASSERT_EQ(session.waitDialog(closed), "<none>");

  ASSERT_TRUE(session.command(250));   // File, Add...
  dialog = session.waitDialog(open);
  EXPECT_EQ(dialog.substr(0, dialog.find('|')), "") << "the caption served Save As only: " << dialog;
  ASSERT_TRUE(session.keys("End shift+Home"));
  ASSERT_TRUE(session.type("*.txt"));
  ASSERT_TRUE(session.keys("Return"));
  dialog = session.waitDialog([](const std::string& d) { return d.find("|notes.txt|") != std::string::npos; });
  EXPECT_NE(dialog.find("|notes.txt|"), std::string::npos) << "the pattern listed its file: " << dialog;

  ASSERT_TRUE(session.keys("End shift+Home"));
  ASSERT_TRUE(session.type("C:\\users\\" + session.windowsUser() +
                           "\\AppData\\Roaming\\Quillmate\\notes.txt"));
  ASSERT_TRUE(session.keys("Return"));
  EXPECT_EQ(session.waitDialog(closed), "<none>") << "the path chose the file";
  EXPECT_EQ(session.endSession(), "ended");
  ASSERT_TRUE(session.waitQuillmateEnded());
  std::ifstream in(session.dataDirectory() + "noname.qmd", std::ios::binary);
  std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(saved.find("housewarming"), std::string::npos) << "the words of notes.txt were added";
  session.stop();
}

// The installer, silently (/S, and /AUTOSTART for the choice to start at sign-in): for the
// user alone, without administrator rights, the program, qmdict and windowsh.qmd in
// %LOCALAPPDATA%\Programs\Quillmate, the user's Start-menu shortcut, the Run entry; the
// installed program starts and takes windowsh.qmd from beside it; the uninstaller, run
// while it still runs, has it end (saving what it learned) and takes everything of its own
// away, the Run entry too, and leaves the user's files.
TEST(WineInstaller, InstallsForTheUserAndUninstallsARunningProgram) {
  std::string why = wineSkipReason();
  if (!why.empty()) GTEST_SKIP() << why;
  const std::string setup = std::string(QM_WIN32_BUILD_DIR) + "/Quillmate-Setup.exe";
  if (!std::ifstream(setup)) GTEST_SKIP() << "no " << setup << " (the target installer, needs nsis)";
  WineSession session;
  ASSERT_TRUE(session.start());
  ASSERT_EQ(session.runWindowsProgram({setup, "/S", "/AUTOSTART"}), 0);
  const std::string user = session.windowsDrive() + "users/" + session.windowsUser() + "/AppData/";
  const std::string installed = user + "Local/Programs/Quillmate/";
  const std::string shortcut = user + "Roaming/Microsoft/Windows/Start Menu/Programs/Quillmate.lnk";
  for (const std::string& file : {installed + "quillmate.exe", installed + "qmdict.exe",
                                  installed + "windowsh.qmd", installed + "uninstall.exe", shortcut})
    EXPECT_TRUE(std::ifstream(file).good()) << file;
  const std::vector<std::string> runEntry = {"reg", "query",
                                             "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run",
                                             "/v", "Quillmate"};
  EXPECT_EQ(session.runWindowsProgram(runEntry), 0) << "started at sign-in";

  ASSERT_TRUE(session.prepareDictionary(kWords));
  const std::string program = "C:\\users\\" + session.windowsUser() +
                              "\\AppData\\Local\\Programs\\Quillmate\\quillmate.exe";
  ASSERT_TRUE(session.startQuillmate(program));
  std::ifstream copied(session.dataDirectory() + "windowsh.qmd", std::ios::binary);
  std::ifstream shipped(installed + "windowsh.qmd", std::ios::binary);
  std::string a((std::istreambuf_iterator<char>(copied)), std::istreambuf_iterator<char>());
  std::string b((std::istreambuf_iterator<char>(shipped)), std::istreambuf_iterator<char>());
  EXPECT_FALSE(a.empty());
  EXPECT_EQ(a, b) << "windowsh.qmd is copied from beside the installed program";
  ASSERT_TRUE(session.startNotepad());
  ASSERT_TRUE(session.keys("ctrl+alt+F7"));
  ASSERT_TRUE(session.type("extraordinarily "));
  ASSERT_TRUE(session.waitText("extraordinarily "));

  // "_?=" (last, unquoted): the uninstaller runs where it is and is waited for.
  EXPECT_EQ(session.runCommandLine("\"" + program.substr(0, program.size() - 13) +
                                   "uninstall.exe\" /S _?=" + program.substr(0, program.size() - 14)),
            "0");
  EXPECT_TRUE(session.waitQuillmateEnded()) << "the uninstaller had the running program end";
  for (const std::string& file : {installed + "quillmate.exe", installed + "qmdict.exe",
                                  installed + "windowsh.qmd", shortcut})
    EXPECT_FALSE(std::ifstream(file).good()) << file << " is left";
  EXPECT_NE(session.runWindowsProgram(runEntry), 0) << "the Run entry is left";
  std::ifstream in(session.dataDirectory() + "noname.qmd", std::ios::binary);
  std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(saved.find("extraordinarily"), std::string::npos)
      << "the user's dictionary stays, with what was learned before the end";
  session.stop();
}

}  // namespace
}  // namespace qmtest
