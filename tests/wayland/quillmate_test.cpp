// quillmate end to end as sway's input method, against applications nobody here wrote: foot
// running cat into a file, and zenity's native GTK3 entry. The application must receive
// exactly what the user typed and chose; the popup must stand in the corner the corner rule
// chooses for the caret's stand-in (the output's centre), which a screenshot shows.
#include <gtest/gtest.h>

#include "tests/wayland/quillmate_session.h"
#include "tests/wayland/screenshot.h"

#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using qmtest::QuillmateSession;

const std::vector<std::string> kWords = {"quintessential", "wonderfully", "workstation",
                                         "MixedCase_42"};

class OnSway : public ::testing::Test {
 protected:
  void SetUp() override {
    session.setKeyboardLayout(keyboardLayout());
    ASSERT_TRUE(session.start(kWords, setUp())) << session.why();
    file = session.sway().path("typed.txt");
  }
  void TearDown() override { EXPECT_EQ(session.stopQuillmate(), 0) << session.sway().errors(session.quillmate()); }
  // sway keeps Control+Alt+F7 for itself (it switches virtual terminals), so no input method
  // ever gets it: the applications are set up, foot's by its app id, zenity's by its title.
  virtual std::vector<std::string> setUp() { return {"qm-target", "Entry Target", "Secret Target"}; }
  virtual std::string keyboardLayout() { return "us"; }

  // A foot terminal with the focus; the full stop is the first thing it gets, and shows that
  // its keys go through the input method by then.
  void startSelectedFoot() {
    ASSERT_TRUE(session.startFoot("Typing Target", "qm-target", file));
    ASSERT_TRUE(session.keyboard().type("."));
    ASSERT_TRUE(session.waitFileEquals(file, ".")) << session.readFile(file);
  }

  QuillmateSession session;
  std::string file;
};

// Each case: the keys after the selection, and what the terminal must hold then.
struct KeyCase {
  const char* name;
  const char* prefix;   // typed, then the popup awaited
  const char* keys;     // then these key combinations, one after the other
  const char* typed;    // then typed as text
  const char* expected;
};

const KeyCase kKeyCases[] = {
    {"ControlLetterCompletes", "qu", "ctrl+a", ".", ".quintessential."},
    {"SecondEntry", "wo", "ctrl+b", " ", ".workstation "},
    // "won" and "wond" still match: the popup stays until the blank ends the word.
    {"LettersThroughThePopup", "wo", "", "nd ", ".wond "},
    {"EscapeReachesTheApplication", "qu", "Escape", "", ".qu\x1b"},
    // A letter past the two entries is no choice: Control+E reaches the terminal (^E).
    {"ShortcutPastTheEntries", "wo", "ctrl+e", "", ".wo\x05"},
};

class Keys : public OnSway, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(Keys, ReachTheTerminalInOrder) {
  const KeyCase& c = GetParam();
  startSelectedFoot();
  ASSERT_TRUE(session.typeUntilPopup(c.prefix));
  std::string keys = c.keys;
  for (size_t at = 0; at < keys.size();) {
    const size_t space = keys.find(' ', at);
    const std::string combination = keys.substr(at, space == std::string::npos ? space : space - at);
    ASSERT_TRUE(session.keyboard().keys(combination)) << combination;
    at = space == std::string::npos ? keys.size() : space + 1;
  }
  ASSERT_TRUE(session.keyboard().type(c.typed));
  EXPECT_TRUE(session.waitFileEquals(file, c.expected)) << session.readFile(file);
  EXPECT_TRUE(session.waitPopupHides(1));
}

INSTANTIATE_TEST_SUITE_P(OnSway, Keys, ::testing::ValuesIn(kKeyCases),
                         [](const ::testing::TestParamInfo<KeyCase>& info) { return info.param.name; });

// A letter typed at the popup, the longer prefix still matching: the popup stays on the
// screen, its layer surface changed in place, never made anew, and the Control+A typed right
// after the letter chooses from it: the key that chooses stays taken from before the letter
// to after it (the table published after the letter still has it, none without it between).
TEST_F(OnSway, ALetterAtThePopupKeepsItsSurfaceAndControlAChoosesRightAfter) {
  startSelectedFoot();
  ASSERT_TRUE(session.typeUntilPopup("wo"));
  const std::string tables = "keys that choose:";
  const size_t tablesBefore = session.traceSaid(tables).size();
  ASSERT_TRUE(session.keyboard().type("n"));
  ASSERT_TRUE(session.keyboard().keys("ctrl+a"));
  EXPECT_TRUE(session.waitFileEquals(file, ".wonderfully")) << session.readFile(file);
  EXPECT_TRUE(session.waitPopupHides(1));
  EXPECT_EQ(session.traceCount("layer surface created"), 1) << session.traceTail(12);
  const std::vector<std::string> said = session.traceSaid(tables);
  ASSERT_GT(said.size(), tablesBefore) << session.traceTail(12);
  EXPECT_EQ(said[tablesBefore], " Control+A") << session.traceTail(12);
}

// A letter at the popup that leaves fewer entries: the same layer surface, drawn anew at its
// new size where it stood, as the screenshot shows.
TEST_F(OnSway, APopupChangedInPlaceTakesItsNewSize) {
  startSelectedFoot();
  ASSERT_TRUE(session.typeUntilPopup("wo"));
  std::string corner;
  int x = 0, y = 0, width = 0, twoEntries = 0, oneEntry = 0;
  ASSERT_TRUE(session.lastPopup(&corner, &x, &y, &width, &twoEntries));
  ASSERT_TRUE(session.keyboard().type("n"));
  ASSERT_TRUE(session.waitPopupAfterKey(session.keyboard().presses()));
  ASSERT_TRUE(session.lastPopup(&corner, &x, &y, &width, &oneEntry));
  EXPECT_LT(oneEntry, twoEntries);
  EXPECT_EQ(session.traceCount("layer surface created"), 1);
  mkdir(QM_SCREENSHOT_DIR, 0755);
  const std::string shot = std::string(QM_SCREENSHOT_DIR) + "/popup_changed_in_place.png";
  ASSERT_TRUE(session.sway().connection().roundtrip());
  ASSERT_TRUE(session.sway().screenshot(shot));
  qmtest::Picture picture;
  ASSERT_TRUE(qmtest::readPicture(shot, &picture));
  const qmtest::Box box = qmtest::popupBox(picture, {0, 0, 640, 200});
  EXPECT_EQ(box.x, x);
  EXPECT_EQ(box.y, y);
  EXPECT_EQ(box.width, width);
  EXPECT_EQ(box.height, oneEntry);
  ASSERT_TRUE(session.keyboard().keys("Escape"));
}

// The popup in the corner the rule chooses for the caret's stand-in, the output's centre: a
// caret not left of the middle takes the upper-left corner. The screenshot shows it there with
// its title and lettered entries.
TEST_F(OnSway, PopupStandsInTheCornerTheRuleChooses) {
  startSelectedFoot();
  ASSERT_TRUE(session.typeUntilPopup("wo"));
  std::string corner;
  int x = 0, y = 0, width = 0, height = 0;
  ASSERT_TRUE(session.lastPopup(&corner, &x, &y, &width, &height));
  EXPECT_EQ(corner, "upper-left");
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 10);
  mkdir(QM_SCREENSHOT_DIR, 0755);
  const std::string shot = std::string(QM_SCREENSHOT_DIR) + "/popup_over_foot.png";
  ASSERT_TRUE(session.sway().connection().roundtrip());
  ASSERT_TRUE(session.sway().screenshot(shot));
  qmtest::Picture picture;
  ASSERT_TRUE(qmtest::readPicture(shot, &picture));
  const qmtest::Box box = qmtest::popupBox(picture, {0, 0, 640, 200});
  EXPECT_EQ(box.x, 0);
  EXPECT_EQ(box.y, 10);
  EXPECT_EQ(box.width, width);
  EXPECT_EQ(box.height, height);
  ASSERT_TRUE(session.keyboard().keys("Escape"));
}

// The seat gains a mouse while quillmate runs: a click on an entry chooses it.
TEST_F(OnSway, AClickOnAnEntryChoosesIt) {
  startSelectedFoot();
  ASSERT_TRUE(session.typeUntilPopup("wo"));
  ASSERT_TRUE(session.waitPopupAfterKey(session.keyboard().presses()));
  ASSERT_TRUE(session.clickEntry(1, 2));
  EXPECT_TRUE(session.waitFileEquals(file, ".workstation")) << session.readFile(file);
  EXPECT_TRUE(session.waitPopupHides(1));
}

TEST_F(OnSway, ZenityEntryReceivesTheCompletion) {
  qmtest::Launched zenity;
  ASSERT_TRUE(session.startZenity("Entry Target", false, &zenity));
  ASSERT_TRUE(session.typeUntilPopup("wo"));
  ASSERT_TRUE(session.keyboard().keys("ctrl+b"));
  ASSERT_TRUE(session.keyboard().type(" done\n"));
  EXPECT_EQ(session.sway().waitEnd(zenity), 0);
  EXPECT_EQ(session.sway().output(zenity), "workstation done\n");
}

TEST_F(OnSway, LongWordsAreLearnedAndPasswordsAreNot) {
  startSelectedFoot();
  ASSERT_TRUE(session.keyboard().type("remarkable "));
  ASSERT_TRUE(session.waitFileEquals(file, ".remarkable ")) << session.readFile(file);
  qmtest::Launched zenity;
  ASSERT_TRUE(session.startZenity("Secret Target", true, &zenity));
  // As a person types: GTK tells the bullets of its text after each key it has handled.
  ASSERT_TRUE(session.keyboard().type("supersecretword worker\n", 20));
  EXPECT_EQ(session.sway().waitEnd(zenity), 0);
  EXPECT_EQ(session.sway().output(zenity), "supersecretword worker\n");
  EXPECT_EQ(session.popupShows(), 0);   // "wo" in the password field opened no popup
  EXPECT_EQ(session.stopQuillmate(), 0);
  const std::vector<std::string> words = session.dictionaryWords();
  EXPECT_NE(std::find(words.begin(), words.end(), "remarkable"), words.end());
  EXPECT_EQ(std::find(words.begin(), words.end(), "supersecretword"), words.end());
}

// A keyboard of two layouts (US and Russian), switched as sway's xkb_switch_layout or a
// panel does: the grab's modifiers carry the group.
class TwoLayouts : public OnSway {
  std::string keyboardLayout() override { return "us,ru"; }
};

// Switched while the popup is open: the popup closes (its letters would type Cyrillic ones
// now) and Control plus the key of A chooses nothing. A word whose keys were typed under
// both layouts is not learned, even when each of its keys typed a Latin letter.
TEST_F(TwoLayouts, ASwitchClosesThePopupAndBreaksTheWord) {
  startSelectedFoot();
  ASSERT_TRUE(session.typeUntilPopup("wo"));
  session.keyboard().switchGroup(1);
  EXPECT_TRUE(session.waitPopupHides(1)) << session.traceTail(12);
  ASSERT_TRUE(session.keyboard().keys("ctrl+a"));
  session.keyboard().switchGroup(0);
  ASSERT_TRUE(session.keyboard().type(" remar"));
  session.keyboard().switchGroup(1);
  session.keyboard().switchGroup(0);
  ASSERT_TRUE(session.keyboard().type("kable learnedword "));
  ASSERT_TRUE(session.waitFileEquals(file, ".wo\x01 remarkable learnedword ")) << session.readFile(file);
  EXPECT_EQ(session.traceCount("text committed"), 0) << session.traceTail(12);
  EXPECT_EQ(session.stopQuillmate(), 0);
  const std::vector<std::string> words = session.dictionaryWords();
  EXPECT_EQ(std::find(words.begin(), words.end(), "remarkable"), words.end());
  EXPECT_NE(std::find(words.begin(), words.end(), "learnedword"), words.end());
}

// Set up by app id, an application is assisted whatever its title; another is not.
TEST_F(OnSway, SetUpByAppIdWhateverTheTitle) {
  ASSERT_TRUE(session.startFoot("user@host: ~/letters", "qm-target", file));
  ASSERT_TRUE(session.typeUntilPopup("qu"));
  ASSERT_TRUE(session.keyboard().keys("ctrl+a"));
  EXPECT_TRUE(session.waitFileEquals(file, "quintessential")) << session.readFile(file);
  const std::string other = session.sway().path("other.txt");
  ASSERT_TRUE(session.startFoot("Typing Target too", "qm-other", other));
  ASSERT_TRUE(session.keyboard().type("qu."));
  EXPECT_TRUE(session.waitFileEquals(other, "qu.")) << session.readFile(other);
  EXPECT_EQ(session.popupShows(), 1);
}

}  // namespace
