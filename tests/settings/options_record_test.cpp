#include "engine/engine_state.h"
#include "settings/options_record.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/dictionary_buffer.h"
#include "tests/settings/settings_fixture.h"

namespace qm::test {
namespace {

using Bytes = std::vector<uint8_t>;

class SettingsOptionsRecord : public SettingsTest {};

TEST_F(SettingsOptionsRecord, FileLayoutIsTenLittleEndianWordsInFieldOrder) {
  OptionsRecord record{-1, 1, 0, 5, 2, 9, 1, 0, 0x1234, -300};
  uint8_t bytes[kOptionsRecordSize];
  encodeOptionsRecord(record, bytes);
  const Bytes expected = {0xFF, 0xFF, 1, 0, 0, 0, 5, 0, 2, 0,
                          9,    0,    1, 0, 0, 0, 0x34, 0x12, 0xD4, 0xFE};
  EXPECT_EQ(Bytes(bytes, bytes + kOptionsRecordSize), expected);

  const std::string path = file("quillmat.opt");
  ASSERT_TRUE(writeOptionsFile(path.c_str(), record));
  EXPECT_EQ(readBytes(path), expected);

  OptionsRecord back{};
  ASSERT_TRUE(readOptionsFile(path.c_str(), &back));
  uint8_t again[kOptionsRecordSize];
  encodeOptionsRecord(back, again);
  EXPECT_EQ(Bytes(again, again + kOptionsRecordSize), expected);
}

TEST_F(SettingsOptionsRecord, ShortOrLongFilesReplaceOnlyTheBytesTheyHold) {
  struct Case {
    const char* name;
    Bytes file;
    OptionsRecord expected;  // read over a record of all 7s
  };
  const Case cases[] = {
      {"empty", {}, {7, 7, 7, 7, 7, 7, 7, 7, 7, 7}},
      {"one field", {3, 0}, {3, 7, 7, 7, 7, 7, 7, 7, 7, 7}},
      {"half a field", {1, 0, 2}, {1, 2, 7, 7, 7, 7, 7, 7, 7, 7}},
      {"longer than 20", Bytes(25, 0), {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = file("quillmat.opt");
    writeBytes(path, c.file);
    OptionsRecord record{7, 7, 7, 7, 7, 7, 7, 7, 7, 7};
    ASSERT_TRUE(readOptionsFile(path.c_str(), &record));
    uint8_t got[kOptionsRecordSize], want[kOptionsRecordSize];
    encodeOptionsRecord(record, got);
    encodeOptionsRecord(c.expected, want);
    EXPECT_EQ(Bytes(got, got + 20), Bytes(want, want + 20));
  }
}

TEST_F(SettingsOptionsRecord, MissingFileLeavesTheRecordAlone) {
  OptionsRecord record{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  EXPECT_FALSE(readOptionsFile(file("absent.opt").c_str(), &record));
  EXPECT_EQ(record.leadCharCase, 10);
  EXPECT_FALSE(writeOptionsFile(file("no/such/dir/quillmat.opt").c_str(), record));
}

TEST_F(SettingsOptionsRecord, FilledFromTheActiveSettings) {
  engineState.settings.popupLocation = -1;
  engineState.settings.autoSave = 0;
  engineState.settings.minWordLength = 4;
  engineState.settings.programmingWindowsMerged = 1;
  engineState.settings.leadCharCase = 0;
  setPopupItemLimit(list(), 8);
  OptionsRecord record{};
  fillOptionsFromActive(&record, list());
  EXPECT_EQ(record.popupLocation, -1);
  EXPECT_EQ(record.autoReload, 1);
  EXPECT_EQ(record.autoSave, 0);
  EXPECT_EQ(record.popupItemLimit, 8);
  EXPECT_EQ(record.popupThreshold, 2);
  EXPECT_EQ(record.minWordLength, 4);
  EXPECT_EQ(record.menuTitle, 1);
  EXPECT_EQ(record.letterPlusPlus, 0);
  EXPECT_EQ(record.programmingWindows, 1);
  EXPECT_EQ(record.leadCharCase, 0);

  fillOptionsFromActive(&record, nullptr);
  EXPECT_EQ(record.popupItemLimit, 5);
}

}  // namespace
}  // namespace qm::test
