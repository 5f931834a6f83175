#include "settings/input_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dictionary/work_buffer.h"
#include "platform/platform_state.h"
#include "tests/settings/dialog_fixture.h"

namespace qm::test {
namespace {

namespace ids = input_ids;

class SettingsInputDialog : public SettingsDialogTest {};

TEST_F(SettingsInputDialog, OkGivesOneCharacterLessThanTheLimit) {
  struct Case {
    const char* name;
    const char* dialog;
    int limit;
    std::string start;
    Actions actions;
    int16_t result;
    std::string text;
  };
  const std::string sixty(60, 'p');
  const std::string title22 = "Notepad - untitled.txt";
  const Case cases[] = {
      {"phrase of 60 gives 59", "QMADDPHRASE", kPhraseInputLimit, "",
       {setText(ids::kEdit, sixty), click(ids::kOk)}, 1, sixty.substr(0, 59)},
      {"typing past the limit", "QMADDPHRASE", kPhraseInputLimit, "",
       {setText(ids::kEdit, sixty + "more"), click(ids::kOk)}, 1, sixty.substr(0, 59)},
      {"title of 22 kept", "QMAPPSETUP", kAppTitleInputLimit, title22, {click(ids::kOk)}, 1,
       title22},
      {"title shortened", "QMAPPSETUP", kAppTitleInputLimit, title22,
       {setText(ids::kEdit, "Notepad"), click(ids::kOk)}, 1, "Notepad"},
      {"title of 23 typed gives 22", "QMAPPSETUP", kAppTitleInputLimit, "",
       {setText(ids::kEdit, std::string(23, 't')), click(ids::kOk)}, 1, std::string(22, 't')},
      {"Enter is OK", "QMADDPHRASE", kPhraseInputLimit, "",
       {setText(ids::kEdit, "best regards"), enter()}, 1, "best regards"},
      {"Cancel", "QMADDPHRASE", kPhraseInputLimit, "kept",
       {setText(ids::kEdit, "lost"), click(ids::kCancel)}, 0, "kept"},
      {"Escape", "QMAPPSETUP", kAppTitleInputLimit, "kept",
       {setText(ids::kEdit, "lost"), cancel()}, 0, "kept"},
      {"no actions", "QMADDPHRASE", kPhraseInputLimit, "kept", {}, 0, "kept"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<char> text(c.limit + 1, '\0');
    c.start.copy(text.data(), c.start.size());
    act(c.dialog, c.actions);
    EXPECT_EQ(runInputDialog(text.data(), c.dialog, c.limit, 0), c.result);
    EXPECT_EQ(std::string(text.data()), c.text);
  }
}

TEST_F(SettingsInputDialog, ShowsTheTextHandedIn) {
  char text[61] = "start text";
  runInputDialog(text, "QMADDPHRASE", kPhraseInputLimit, 0);
  EXPECT_EQ(controlText("QMADDPHRASE", ids::kEdit), "start text");
  EXPECT_EQ(lastRun("QMADDPHRASE").caption, "Add Phrase");
}

TEST_F(SettingsInputDialog, EmptyNameRunsTheDefaultDialog) {
  char text[24] = "";
  act("EDLINE_BOX", {setText(ids::kEdit, "Editor"), click(ids::kOk)});
  EXPECT_EQ(runInputDialog(text, "", kAppTitleInputLimit, 0), 1);
  EXPECT_STREQ(text, "Editor");
  EXPECT_EQ(lastRun("EDLINE_BOX").caption, "Program Name");
  char other[24] = "";
  act("EDLINE_BOX", {setText(ids::kEdit, "Other"), click(ids::kOk)});
  EXPECT_EQ(runInputDialog(other, nullptr, kAppTitleInputLimit, 0), 1);
  EXPECT_STREQ(other, "Other");
}

TEST_F(SettingsInputDialog, OkTurnsGreyWhileTheFieldIsEmpty) {
  char text[61] = "phrase";
  act("QMADDPHRASE", {setText(ids::kEdit, ""), click(ids::kOk)});
  EXPECT_EQ(runInputDialog(text, "QMADDPHRASE", kPhraseInputLimit, 0), 0);
  EXPECT_FALSE(controlEnabled("QMADDPHRASE", ids::kOk));
  EXPECT_STREQ(text, "phrase");

  act("QMADDPHRASE", {setText(ids::kEdit, ""), setText(ids::kEdit, "x"), click(ids::kOk)});
  EXPECT_EQ(runInputDialog(text, "QMADDPHRASE", kPhraseInputLimit, 0), 1);
  EXPECT_TRUE(controlEnabled("QMADDPHRASE", ids::kOk));
  EXPECT_STREQ(text, "x");
}

TEST_F(SettingsInputDialog, NoWorkMemory) {
  char text[61] = "kept";
  failWorkBuffersAfter(0);
  EXPECT_EQ(runInputDialog(text, "QMADDPHRASE", kPhraseInputLimit, 0), 0);
  EXPECT_STREQ(text, "kept");
  EXPECT_EQ(messages, (std::vector<std::string>{"Memory Allocation Error"}));
  EXPECT_EQ(desktop().lastDialog("QMADDPHRASE"), nullptr);
}

TEST_F(SettingsInputDialog, ADialogThatCannotBeCreatedAcceptsNothing) {
  char text[61] = "kept";
  platform::faultSwitches().dialogBox = true;
  EXPECT_EQ(runInputDialog(text, "QMADDPHRASE", kPhraseInputLimit, 0), 0);
  EXPECT_STREQ(text, "kept");
}

}  // namespace
}  // namespace qm::test
