#include "dictionary/dictionary_state.h"
#include "engine/engine_state.h"
#include "settings/apply_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dictionary/added_dictionary_list.h"
#include "dictionary/dictionary_file.h"
#include "engine/prefix_matcher.h"
#include "settings/data_file_source.h"
#include "settings/options_record.h"
#include "tests/settings/settings_fixture.h"

namespace qm::test {
namespace {

using Words = std::vector<std::string>;

constexpr OptionsRecord kDefaults{0, 1, 1, 5, 2, 9, 1, 0, 0, 1};

class SettingsApplyOptions : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    directory = dir() + "/";
    setDataFilePathFunction(&programFile);
  }
  // Names files in the test's directory, as the shell's dataFilePath names them in the
  // program directory.
  static const char* programFile(const char* name) {
    static std::string path;
    path = directory + name;
    return path.c_str();
  }
  void writeDictionary(const std::string& name, const Words& entries) {
    DictionaryBuffer* scratch = createDictionaryBuffer();
    const std::string t = wordListText(entries);
    ASSERT_TRUE(setText(scratch, t.data(), t.size()));
    ASSERT_EQ(saveDictionary(scratch, file(name).c_str()), 0);
    releaseDictionaryBuffer(scratch);
  }
  static std::string directory;
};
std::string SettingsApplyOptions::directory;

TEST_F(SettingsApplyOptions, NumbersOutsideTheirRangeAreNotApplied) {
  struct Case {
    const char* name;
    int16_t itemLimit, threshold, minLength;
    int16_t wantLimit, wantThreshold, wantMinLength;
  };
  const Case cases[] = {
      {"all valid", 7, 3, 4, 7, 3, 4},
      {"zeros", 0, 0, 0, 5, 2, 9},
      {"negatives", -5, -1, -3, 5, 2, 9},
      {"smallest valid", 1, 1, 2, 1, 1, 2},
      {"min length 1", 5, 2, 1, 5, 2, 9},
      {"largest", 32767, 32767, 32767, 32767, 32767, 32767},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    resetActiveSettings();
    setPopupItemLimit(list(), 5);
    OptionsRecord record = kDefaults;
    record.popupItemLimit = c.itemLimit;
    record.popupThreshold = c.threshold;
    record.minWordLength = c.minLength;
    EXPECT_EQ(applyOptions(&record), 0);
    EXPECT_EQ(list()->popupItemLimit, c.wantLimit);
    EXPECT_EQ(engineState.settings.popupThreshold, c.wantThreshold);
    EXPECT_EQ(engineState.settings.minWordLength, c.wantMinLength);
    // The rejected values stay in the record, for the dialog and for Save options.
    EXPECT_EQ(record.popupItemLimit, c.itemLimit);
    EXPECT_EQ(record.minWordLength, c.minLength);
  }
}

TEST_F(SettingsApplyOptions, SwitchesBecomeActiveAsTheyAre) {
  OptionsRecord record{-4, 0, 0, 5, 2, 9, 0, 3, 0, 0};
  applyOptions(&record);
  EXPECT_EQ(engineState.settings.popupLocation, -4);
  EXPECT_EQ(engineState.settings.autoReload, 0);
  EXPECT_EQ(engineState.settings.autoSave, 0);
  EXPECT_EQ(engineState.settings.menuTitle, 0);
  EXPECT_EQ(engineState.settings.letterPlusPlus, 3);
  EXPECT_EQ(engineState.settings.leadCharCase, 0);
}

TEST_F(SettingsApplyOptions, ResetsBothMatchers) {
  setWords({"apple", "apply"});
  feedString(list(), "app", &engineState.exactMatcher);
  feedString(list(), "App", &engineState.flippedMatcher);
  ASSERT_FALSE(isEmpty(&engineState.exactMatcher));
  OptionsRecord record = kDefaults;
  applyOptions(&record);
  EXPECT_TRUE(isEmpty(&engineState.exactMatcher));
  EXPECT_TRUE(isEmpty(&engineState.flippedMatcher));
  EXPECT_EQ(engineState.exactMatcher.matchOffset, 0);
}

TEST_F(SettingsApplyOptions, ProgrammingWindowsMergesOnceAndSubtractsWhenTurnedOff) {
  writeDictionary("windowsh.qmd", {"CreateWindow", "WM_PAINT"});
  setWords({"apple", "zebra"});
  OptionsRecord record = kDefaults;
  record.programmingWindows = 1;

  applyOptions(&record);
  EXPECT_EQ(words(), (Words{"CreateWindow", "WM_PAINT", "apple", "zebra"}));
  EXPECT_EQ(engineState.settings.programmingWindowsMerged, 1);
  EXPECT_EQ(record.programmingWindows, 1);
  EXPECT_EQ(dictionaryState.addedDictionaryList.findDictionary(file("windowsh.qmd").c_str()), 0);

  // On again: nothing more is merged, not even words the user removed meanwhile.
  setWords({"WM_PAINT", "apple", "zebra"});
  applyOptions(&record);
  EXPECT_EQ(words(), (Words{"WM_PAINT", "apple", "zebra"}));
  EXPECT_EQ(dictionaryState.addedDictionaryList.count, 1);

  record.programmingWindows = 0;
  applyOptions(&record);
  EXPECT_EQ(words(), (Words{"apple", "zebra"}));
  EXPECT_EQ(engineState.settings.programmingWindowsMerged, 0);
  EXPECT_EQ(dictionaryState.addedDictionaryList.count, 0);
  EXPECT_TRUE(messages.empty());
}

TEST_F(SettingsApplyOptions, MissingWindowshCountsAsMergedAfterItsMessage) {
  setWords({"apple"});
  OptionsRecord record = kDefaults;
  record.programmingWindows = 1;
  applyOptions(&record);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].rfind("Cannot open file ", 0), 0u) << messages[0];
  EXPECT_EQ(words(), (Words{"apple"}));
  EXPECT_EQ(engineState.settings.programmingWindowsMerged, 1);
  EXPECT_EQ(record.programmingWindows, 1);
}

TEST_F(SettingsApplyOptions, FailedAddLeavesProgrammingWindowsOff) {
  writeDictionary("windowsh.qmd", {"CreateWindow"});
  dictionaryState.addedDictionaryList.setWordList(nullptr);   // the add cannot merge anywhere
  OptionsRecord record = kDefaults;
  record.programmingWindows = 1;
  applyOptions(&record);
  EXPECT_EQ(engineState.settings.programmingWindowsMerged, 0);
  EXPECT_EQ(record.programmingWindows, 0);
}

// Start-up applies the settings before the dictionary is loaded and the Programming Windows
// dictionary after it: the load replaces the whole list, and would drop merged words.
TEST_F(SettingsApplyOptions, ProgrammingWindowsCanBeAppliedAfterALoad) {
  writeDictionary("windowsh.qmd", {"CreateWindow"});
  writeDictionary("user.qmd", {"apple"});
  OptionsRecord record = kDefaults;
  record.programmingWindows = 1;
  record.minWordLength = 4;
  applyActiveOptions(record);
  EXPECT_EQ(engineState.settings.minWordLength, 4);
  EXPECT_EQ(engineState.settings.programmingWindowsMerged, 0);
  ASSERT_EQ(loadDictionary(list(), file("user.qmd").c_str()), 0);
  applyProgrammingWindows(&record);
  EXPECT_EQ(words(), (Words{"CreateWindow", "apple"}));
  EXPECT_EQ(engineState.settings.programmingWindowsMerged, 1);
}

}  // namespace
}  // namespace qm::test
