#include "engine/engine_state.h"
#include "settings/options_dialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/prefix_matcher.h"
#include "platform/platform_state.h"
#include "settings/apply_options.h"
#include "settings/options_record.h"
#include "settings/settings_state.h"
#include "tests/settings/dialog_fixture.h"

namespace qm::test {
namespace {

namespace ids = options_ids;
constexpr const char* kDialog = "SETQMATEOPT";
constexpr OptionsRecord kDefaults{0, 1, 1, 5, 2, 9, 1, 0, 0, 1};

bool sameRecord(const OptionsRecord& a, const OptionsRecord& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

std::string describe(const OptionsRecord& r) {
  std::string s;
  for (int16_t v : {r.popupLocation, r.autoReload, r.autoSave, r.popupItemLimit,
                    r.popupThreshold, r.minWordLength, r.menuTitle, r.letterPlusPlus,
                    r.programmingWindows, r.leadCharCase}) {
    s += std::to_string(v) + " ";
  }
  return s;
}

class SettingsOptionsDialog : public SettingsDialogTest {
 protected:
  void SetUp() override {
    SettingsDialogTest::SetUp();
    settingsState.optionsRecord = kDefaults;
  }
};

TEST_F(SettingsOptionsDialog, ShowsTheRecord) {
  struct Case {
    const char* name;
    OptionsRecord record;
    const char* texts[3];   // 1002, 1003, 1004
    int radio;              // the checked one of 1005 to 1007
    int checks[6];          // 1008 to 1013 except the radios: 1008 1009 1010 1011 1012 1013
  };
  const Case cases[] = {
      {"defaults", kDefaults, {"5", "9", "2"}, ids::kAutomatic, {1, 1, 0, 1, 0, 0}},
      {"upper-right, all on", {3, 1, 1, 40, 3, 12, 1, 1, 1, 0}, {"40", "12", "3"},
       ids::kUpperRight, {1, 1, 1, 1, 1, 1}},
      {"upper-left, all off", {-2, 0, 0, -5, 0, 1, 0, 0, 0, 1}, {"-5", "1", "0"},
       ids::kUpperLeft, {0, 0, 0, 0, 0, 0}},
      {"a value too wide for the field", {0, 1, 1, 100, 2, 9, 1, 0, 0, 1}, {"100", "9", "2"},
       ids::kAutomatic, {1, 1, 0, 1, 0, 0}},
  };
  const int checkIds[6] = {ids::kAutoSave,  ids::kAutoReload,     ids::kProgrammingWindows,
                           ids::kMenuTitle, ids::kLetterPlusPlus, ids::kIgnoreLeadCharCase};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settingsState.optionsRecord = c.record;
    EXPECT_EQ(runOptionsDialog(0), 0);   // no actions: cancelled
    EXPECT_EQ(lastRun(kDialog).caption, "Quillmate Options");
    EXPECT_EQ(controlText(kDialog, ids::kPopupItemLimit), c.texts[0]);
    EXPECT_EQ(controlText(kDialog, ids::kMinWordLength), c.texts[1]);
    EXPECT_EQ(controlText(kDialog, ids::kPopupThreshold), c.texts[2]);
    for (int radio : {ids::kAutomatic, ids::kUpperRight, ids::kUpperLeft}) {
      EXPECT_EQ(controlChecked(kDialog, radio), radio == c.radio ? 1 : 0) << radio;
    }
    for (int i = 0; i < 6; ++i) EXPECT_EQ(controlChecked(kDialog, checkIds[i]), c.checks[i]) << checkIds[i];
    EXPECT_TRUE(sameRecord(settingsState.optionsRecord, c.record));
  }
}

TEST_F(SettingsOptionsDialog, OkStoresTheDialogAndAppliesWhatIsValid) {
  struct Case {
    const char* name;
    OptionsRecord before;
    Actions actions;          // OK is clicked after them
    OptionsRecord after;
    int16_t activeLimit, activeThreshold, activeMinLength;
  };
  const Case cases[] = {
      {"no change", kDefaults, {}, kDefaults, 5, 2, 9},
      {"new numbers", kDefaults,
       {setText(ids::kPopupItemLimit, "8"), setText(ids::kMinWordLength, "4"),
        setText(ids::kPopupThreshold, "3")},
       {0, 1, 1, 8, 3, 4, 1, 0, 0, 1}, 8, 3, 4},
      {"threshold 0 kept but not applied", kDefaults, {setText(ids::kPopupThreshold, "0")},
       {0, 1, 1, 5, 0, 9, 1, 0, 0, 1}, 5, 2, 9},
      {"item limit -5 kept but not applied", kDefaults, {setText(ids::kPopupItemLimit, "-5")},
       {0, 1, 1, -5, 2, 9, 1, 0, 0, 1}, 5, 2, 9},
      {"100 reads back as 10", {0, 1, 1, 100, 2, 9, 1, 0, 0, 1}, {},
       {0, 1, 1, 10, 2, 9, 1, 0, 0, 1}, 10, 2, 9},
      {"typing is cut at two characters", kDefaults, {setText(ids::kMinWordLength, "123")},
       {0, 1, 1, 5, 2, 12, 1, 0, 0, 1}, 5, 2, 12},
      {"empty min length gives 0", kDefaults, {setText(ids::kMinWordLength, "")},
       {0, 1, 1, 5, 2, 0, 1, 0, 0, 1}, 5, 2, 9},
      {"non-numeric threshold gives 0", kDefaults, {setText(ids::kPopupThreshold, "x7")},
       {0, 1, 1, 5, 0, 9, 1, 0, 0, 1}, 5, 2, 9},
      {"leading blank and sign", kDefaults, {setText(ids::kPopupThreshold, " 4")},
       {0, 1, 1, 5, 4, 9, 1, 0, 0, 1}, 5, 4, 9},
      {"upper-left", kDefaults, {click(ids::kUpperLeft)}, {-1, 1, 1, 5, 2, 9, 1, 0, 0, 1}, 5, 2, 9},
      {"upper-right", kDefaults, {click(ids::kUpperRight)}, {1, 1, 1, 5, 2, 9, 1, 0, 0, 1}, 5, 2, 9},
      {"any positive shows as upper-right and reads back as 1", {7, 1, 1, 5, 2, 9, 1, 0, 0, 1},
       {}, {1, 1, 1, 5, 2, 9, 1, 0, 0, 1}, 5, 2, 9},
      {"check boxes off", kDefaults,
       {uncheck(ids::kAutoSave), uncheck(ids::kAutoReload), uncheck(ids::kMenuTitle)},
       {0, 0, 0, 5, 2, 9, 0, 0, 0, 1}, 5, 2, 9},
      {"Letter ++ on", kDefaults, {check(ids::kLetterPlusPlus)},
       {0, 1, 1, 5, 2, 9, 1, 1, 0, 1}, 5, 2, 9},
      {"Ignore Lead Char. Case on stores 0", kDefaults, {check(ids::kIgnoreLeadCharCase)},
       {0, 1, 1, 5, 2, 9, 1, 0, 0, 0}, 5, 2, 9},
      {"Ignore Lead Char. Case off stores 1", {0, 1, 1, 5, 2, 9, 1, 0, 0, 0},
       {uncheck(ids::kIgnoreLeadCharCase)}, kDefaults, 5, 2, 9},
      {"nonzero switches read back as 1", {0, 5, -1, 5, 2, 9, 9, 3, 0, 1}, {},
       {0, 1, 1, 5, 2, 9, 1, 1, 0, 1}, 5, 2, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    resetActiveSettings();
    setPopupItemLimit(list(), 5);
    settingsState.optionsRecord = c.before;
    Actions actions = c.actions;
    actions.push_back(click(ids::kOk));
    act(kDialog, actions);
    EXPECT_EQ(runOptionsDialog(0), 1);
    EXPECT_TRUE(sameRecord(settingsState.optionsRecord, c.after))
        << describe(settingsState.optionsRecord);
    EXPECT_EQ(list()->popupItemLimit, c.activeLimit);
    EXPECT_EQ(engineState.settings.popupThreshold, c.activeThreshold);
    EXPECT_EQ(engineState.settings.minWordLength, c.activeMinLength);
    EXPECT_EQ(engineState.settings.leadCharCase, c.after.leadCharCase);
    EXPECT_EQ(engineState.settings.letterPlusPlus, c.after.letterPlusPlus);
    EXPECT_EQ(engineState.settings.popupLocation, c.after.popupLocation);
    EXPECT_TRUE(desktop().notes().empty()) << desktop().notes().front();
  }
}

TEST_F(SettingsOptionsDialog, EmptyItemLimitDisablesOk) {
  act(kDialog, {setText(ids::kMinWordLength, ""), setText(ids::kPopupThreshold, "")});
  runOptionsDialog(0);
  EXPECT_TRUE(controlEnabled(kDialog, ids::kOk)) << "only the item limit governs OK";

  act(kDialog, {setText(ids::kPopupItemLimit, ""), click(ids::kOk)});
  EXPECT_EQ(runOptionsDialog(0), 0);   // the click is refused, then the dialog is cancelled
  EXPECT_FALSE(controlEnabled(kDialog, ids::kOk));
  EXPECT_TRUE(sameRecord(settingsState.optionsRecord, kDefaults));

  act(kDialog, {setText(ids::kPopupItemLimit, ""), setText(ids::kPopupItemLimit, "7"),
                click(ids::kOk)});
  EXPECT_EQ(runOptionsDialog(0), 1);
  EXPECT_EQ(settingsState.optionsRecord.popupItemLimit, 7);
}

TEST_F(SettingsOptionsDialog, CancelAndEscapeChangeNothing) {
  struct Case {
    const char* name;
    DialogAction closing;
  };
  const Case cases[] = {{"Cancel", click(ids::kCancel)}, {"Escape", cancel()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    resetActiveSettings();
    setWords({"apple"});
    feedString(list(), "ap", &engineState.exactMatcher);
    act(kDialog, {setText(ids::kPopupItemLimit, "9"), check(ids::kLetterPlusPlus),
                  click(ids::kUpperLeft), check(ids::kIgnoreLeadCharCase), c.closing});
    EXPECT_EQ(runOptionsDialog(0), 0);
    EXPECT_TRUE(sameRecord(settingsState.optionsRecord, kDefaults))
        << describe(settingsState.optionsRecord);
    EXPECT_EQ(list()->popupItemLimit, 5);
    EXPECT_EQ(engineState.settings.letterPlusPlus, 0);
    EXPECT_EQ(engineState.settings.popupLocation, 0);
    EXPECT_FALSE(isEmpty(&engineState.exactMatcher)) << "Cancel must not reset the matchers";
  }
}

TEST_F(SettingsOptionsDialog, AnyOkResetsTheMatchers) {
  setWords({"apple"});
  feedString(list(), "ap", &engineState.exactMatcher);
  feedString(list(), "Ap", &engineState.flippedMatcher);
  act(kDialog, {click(ids::kOk)});
  runOptionsDialog(0);
  EXPECT_TRUE(isEmpty(&engineState.exactMatcher));
  EXPECT_TRUE(isEmpty(&engineState.flippedMatcher));
}

TEST_F(SettingsOptionsDialog, ProgrammingWindowsFromTheDialog) {
  writeText(file("windowsh.qmd"), "CreateWindow DefWindowProc");   // a text file: harvested
  engineState.settings.minWordLength = 3;
  settingsState.optionsRecord.minWordLength = 3;
  setWords({"apple"});
  act(kDialog, {check(ids::kProgrammingWindows), click(ids::kOk)});
  runOptionsDialog(0);
  EXPECT_EQ(words(), (std::vector<std::string>{"CreateWindow", "DefWindowProc", "apple"}));
  EXPECT_EQ(engineState.settings.programmingWindowsMerged, 1);

  act(kDialog, {click(ids::kOk)});
  runOptionsDialog(0);
  EXPECT_EQ(controlChecked(kDialog, ids::kProgrammingWindows), 1);
  EXPECT_EQ(words().size(), 3u);

  act(kDialog, {uncheck(ids::kProgrammingWindows), click(ids::kOk)});
  runOptionsDialog(0);
  EXPECT_EQ(words(), (std::vector<std::string>{"apple"}));
  EXPECT_EQ(engineState.settings.programmingWindowsMerged, 0);
  EXPECT_EQ(settingsState.optionsRecord.programmingWindows, 0);
}

TEST_F(SettingsOptionsDialog, ADialogThatCannotBeCreatedAppliesTheRecordAgain) {
  settingsState.optionsRecord.popupThreshold = 4;
  platform::faultSwitches().dialogBox = true;
  EXPECT_EQ(runOptionsDialog(0), -1);
  EXPECT_EQ(engineState.settings.popupThreshold, 4);
  EXPECT_EQ(settingsState.optionsRecord.popupThreshold, 4);
}

TEST(SettingsParseOptionNumber, ReadsAsTheFieldsDo) {
  struct Case {
    const char* text;
    int16_t value;
  };
  const Case cases[] = {
      {"5", 5},   {"10", 10}, {"-5", -5}, {"+7", 7},     {"", 0},      {"x", 0},
      {"3x", 3},  {" 4", 4},  {"-", 0},   {"65537", 1},  {"32768", -32768},
  };
  for (const Case& c : cases) EXPECT_EQ(parseOptionNumber(c.text), c.value) << c.text;
}

}  // namespace
}  // namespace qm::test
