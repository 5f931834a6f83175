#include "engine/engine_state.h"
#include "settings/dictionary_editor.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "dictionary/work_buffer.h"
#include "engine/prefix_matcher.h"
#include "settings/edit_text.h"
#include "settings/input_dialog.h"
#include "tests/settings/dialog_fixture.h"

namespace qm::test {
namespace {

using Words = std::vector<std::string>;
namespace ids = input_ids;
constexpr const char* kDialog = "MLINEEDIT";

class SettingsDictionaryEditor : public SettingsDialogTest {
 protected:
  // `count` distinct entries of three capital letters, in byte order.
  static Words capitalTriples(int count) {
    Words out;
    for (int i = 0; i < count; ++i) {
      out.push_back({char('A' + i / 676), char('A' + i / 26 % 26), char('A' + i % 26)});
    }
    return out;
  }
};

TEST_F(SettingsDictionaryEditor, EditsTheListAsLines) {
  struct Case {
    const char* name;
    int16_t minLength;
    Words before;
    Actions actions;
    int16_t accepted;
    std::string shown;
    Words after;
  };
  const Case cases[] = {
      {"unchanged", 3, {"cat", "dog"}, {click(ids::kOk)}, 1, "cat\r\ndog", {"cat", "dog"}},
      {"reordered", 3, {"cat", "dog"}, {setText(ids::kEdit, "dog\r\ncat"), click(ids::kOk)}, 1,
       "cat\r\ndog", {"cat", "dog"}},
      {"short entries dropped untouched", 4, {"cat", "lion", "tiger"}, {click(ids::kOk)}, 1,
       "cat\r\nlion\r\ntiger", {"lion", "tiger"}},
      {"line added", 3, {"cat"}, {setText(ids::kEdit, "cat\r\nbest regards"), click(ids::kOk)},
       1, "cat", {"best regards", "cat"}},
      {"empty list", 3, {}, {click(ids::kOk)}, 1, "", {}},
      {"emptied: OK is refused", 3, {"cat", "dog"}, {setText(ids::kEdit, ""), click(ids::kOk)}, 0,
       "cat\r\ndog", {"cat", "dog"}},
      {"Cancel", 3, {"cat", "dog"}, {setText(ids::kEdit, "emu"), click(ids::kCancel)}, 0,
       "cat\r\ndog", {"cat", "dog"}},
      {"Escape", 3, {"cat", "dog"}, {setText(ids::kEdit, "emu"), cancel()}, 0, "cat\r\ndog",
       {"cat", "dog"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engineState.settings.minWordLength = c.minLength;
    setWords(c.before);
    act(kDialog, c.actions);
    EXPECT_EQ(editDictionary(list()) != 0, c.accepted != 0);
    EXPECT_EQ(words(), c.after);
    EXPECT_EQ(lastRun(kDialog).caption, "Quillmate Dictionary [new line = Ctrl-Enter]");
    if (c.actions.size() == 1) {
      EXPECT_EQ(controlText(kDialog, ids::kEdit), c.shown);
    }
  }
}

TEST_F(SettingsDictionaryEditor, WordsLearnedWhileOpenAreKeptOnlyOnCancel) {
  engineState.settings.minWordLength = 3;
  for (bool accept : {true, false}) {
    SCOPED_TRACE(accept ? "accepted" : "cancelled");
    setWords({"cat", "dog"});
    DialogAction learn{DialogAction::Call, 0, "", [this](platform::HWND) {
                         PrefixMatcher matcher;
                         insertWord(list(), "emu", &matcher);
                       }};
    act(kDialog, {learn, accept ? click(ids::kOk) : click(ids::kCancel)});
    editDictionary(list());
    EXPECT_EQ(words(), accept ? (Words{"cat", "dog"}) : (Words{"cat", "dog", "emu"}));
  }
}

TEST_F(SettingsDictionaryEditor, NoMemoryLeavesTheListAlone) {
  setWords({"cat"});
  for (int successes : {0, 1}) {
    SCOPED_TRACE(successes);
    messages.clear();
    failWorkBuffersAfter(successes);
    EXPECT_EQ(editDictionary(list()), 0);
    EXPECT_EQ(words(), (Words{"cat"}));
    EXPECT_EQ(messages, (Words{"Memory Allocation Error"}));
    failWorkBuffersAfter(-1);
  }
}

// A full list of short entries is longer as CR LF text than the edit buffer: the editor
// shows what fits, and accepting it must not drop the entries it could not show.
TEST_F(SettingsDictionaryEditor, EntriesThatDoNotFitAreKept) {
  engineState.settings.minWordLength = 3;
  const Words full = capitalTriples(14000);   // 56,000 bytes of list, 69,998 as edit text
  setWords(full);
  ASSERT_GT(list()->textLength, 55000);

  act(kDialog, {click(ids::kOk)});
  EXPECT_NE(editDictionary(list()), 0);
  EXPECT_EQ(words(), full);
  const std::string shown = controlText(kDialog, ids::kEdit);
  EXPECT_LT(shown.size(), 64000u);
  EXPECT_EQ(shown.substr(shown.size() - 2), "\r\n");
  EXPECT_TRUE(messages.empty());

  // Edits to what was shown apply; the rest is kept as it was.
  act(kDialog, {setText(ids::kEdit, "new\r\n" + full[1] + "\r\n"), click(ids::kOk)});
  EXPECT_NE(editDictionary(list()), 0);
  const Words now = words();
  EXPECT_EQ(now.front(), full[1]);
  EXPECT_EQ(now.back(), "new");
  EXPECT_EQ(now.size(), 2 + (full.size() - shown.size() / 5));
}

TEST_F(SettingsDictionaryEditor, WhatIsShownComesBackWhole) {
  // 4,061 entries whose edit text is exactly 63,999 characters: one more than the edit gives
  // back. The last entry is therefore not shown (it would come back one character short) and
  // is kept as it was.
  engineState.settings.minWordLength = 3;
  Words entries;
  for (int i = 0; i < 4061; ++i) {
    char head[8];
    std::snprintf(head, sizeof head, "E%04d", i);
    entries.push_back(std::string(head) + std::string(i < 3086 ? 9 : 8, 'x'));
  }
  setWords(entries);
  ASSERT_EQ(list()->textLength, kRebuildLimit);
  act(kDialog, {click(ids::kOk)});
  EXPECT_NE(editDictionary(list()), 0);
  EXPECT_EQ(words(), entries);
  EXPECT_EQ(controlText(kDialog, ids::kEdit).size(), 63999u - 13u);
  EXPECT_TRUE(messages.empty());
}

// The rebuild stops at 59,940 bytes, so a longer list cannot come back whole: it is not
// offered for editing, and nothing changes.
TEST_F(SettingsDictionaryEditor, AListPastTheRebuildLimitIsRefused) {
  engineState.settings.minWordLength = 3;
  Words entries;
  for (int i = 0; i < 999; ++i) {
    char head[8];
    std::snprintf(head, sizeof head, "E%04d", i);
    entries.push_back(std::string(head) + std::string(54, 'x'));   // 60 bytes each
  }
  entries.push_back("Zlast");
  setWords(entries);
  ASSERT_GT(list()->textLength, kRebuildLimit);
  act(kDialog, {click(ids::kOk)});
  EXPECT_EQ(editDictionary(list()), 0);
  EXPECT_EQ(words(), entries);
  EXPECT_EQ(messages, (Words{kDictionaryTooLargeMessage}));
  EXPECT_EQ(desktop().lastDialog(kDialog), nullptr);
}

}  // namespace
}  // namespace qm::test
