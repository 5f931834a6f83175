// The application list: its operations, title matching, and quillmat.hap byte for byte.
#include "assist/app_list.h"
#include "assist/assist_state.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <string>
#include <vector>

namespace qm {
namespace {

AppEntry makeEntry(const char* title, int16_t depth) {
  AppEntry entry{};
  std::strncpy(entry.title, title, kAppTitleLimit);
  entry.depth = depth;
  return entry;
}

// matchesApplication for a window without a class name.
int16_t matchesTitle(const AppList* list, const char* windowTitle, int16_t depth) {
  return matchesApplication(list, windowTitle, "", depth);
}

std::vector<std::string> titles(const AppList& list) {
  std::vector<std::string> out;
  for (int16_t i = 0; i < list.appCount; ++i) {
    char title[kAppTitleSize];
    entryTitle(&list, i, title);
    out.push_back(title);
  }
  return out;
}

class AssistAppListFile : public ::testing::Test {
 protected:
  // One file per test: ctest runs the tests of this fixture side by side.
  std::string path = ::testing::TempDir() + "assist_" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
                     std::to_string(getpid()) + ".hap";
  void TearDown() override { std::remove(path.c_str()); }

  void writeBytes(const std::vector<unsigned char>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
  }
  std::vector<unsigned char> readBytes() {
    std::vector<unsigned char> bytes;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return bytes;
    int c;
    while ((c = std::fgetc(file)) != EOF) bytes.push_back(static_cast<unsigned char>(c));
    std::fclose(file);
    return bytes;
  }
  static std::vector<unsigned char> record(const char* title, size_t titleBytes, int16_t depth,
                                           unsigned char filler = 0) {
    std::vector<unsigned char> bytes(kAppRecordSize, filler);
    std::memcpy(bytes.data(), title, titleBytes);
    if (titleBytes < kAppTitleSize) bytes[titleBytes] = 0;
    bytes[24] = static_cast<unsigned char>(static_cast<uint16_t>(depth) & 0xFF);
    bytes[25] = static_cast<unsigned char>(static_cast<uint16_t>(depth) >> 8);
    return bytes;
  }
};

TEST(AssistAppList, RemoveKeepsOrderAndIgnoresIndexOutside) {
  struct Case {
    int16_t index;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {0, {"Two", "Three"}},
      {1, {"One", "Three"}},
      {2, {"One", "Two"}},
      {3, {"One", "Two", "Three"}},
      {-1, {"One", "Two", "Three"}},
  };
  for (const Case& c : cases) {
    AppList list;
    addEntry(&list, makeEntry("One", 1));
    addEntry(&list, makeEntry("Two", 2));
    addEntry(&list, makeEntry("Three", 3));
    removeEntry(&list, c.index);
    EXPECT_EQ(titles(list), c.expected) << "index " << c.index;
  }
}

TEST(AssistAppList, FullListRefusesTheTwentyFourthEntryAndDuplicatesAreKept) {
  AppList list;
  for (int i = 0; i < kAppListCapacity; ++i) addEntry(&list, makeEntry("Same", 1));
  EXPECT_EQ(list.appCount, kAppListCapacity);
  addEntry(&list, makeEntry("Extra", 1));
  EXPECT_EQ(list.appCount, kAppListCapacity);
  for (const std::string& title : titles(list)) EXPECT_EQ(title, "Same");
}

TEST(AssistAppList, EntryTitleOutsideTheListIsEmpty) {
  AppList list;
  addEntry(&list, makeEntry("Notes", 1));
  for (int16_t index : {int16_t(-1), int16_t(1), int16_t(23), int16_t(32767)}) {
    char out[kAppTitleSize] = "stale";
    entryTitle(&list, index, out);
    EXPECT_STREQ(out, "") << index;
  }
}

TEST(AssistAppList, AnEntryWithoutNulIsCutToTwentyThreeCharacters) {
  AppList list;
  AppEntry entry;
  std::memset(entry.title, 'x', sizeof entry.title);
  entry.depth = 1;
  addEntry(&list, entry);
  char out[kAppTitleSize];
  entryTitle(&list, 0, out);
  EXPECT_EQ(std::string(out), std::string(23, 'x'));
}

TEST(AssistAppList, TitleMatching) {
  const std::string twentyTwo(22, 'a');
  struct Case {
    const char* entryTitle;
    int16_t entryDepth;
    std::string windowTitle;  // as read with a limit of 23
    int16_t depth;
    int16_t expected;
  };
  const Case cases[] = {
      {"Notepad", 1, "Notepad - LETTER.TXT", 1, 1},    // first word, focus one level down
      {"Notepad", 1, "Notepad - LETTER.TXT", 2, 0},    // a dialog two levels down
      {"Notepad", 1, "Notepad - LETTER.TXT", 0, 0},    // the top-level window itself
      {"notepad", 1, "Notepad - LETTER.TXT", 1, 0},    // case counts
      {"Notepad", 1, "Note", 1, 0},                    // a shorter title does not match
      {"Notepad", 1, "Notepad", 1, 1},                 // the whole title
      {"", 2, "Anything", 2, 1},                       // empty title: every window at depth
      {"", 2, "", 2, 1},
      {"", 2, "Anything", 1, 0},
      {twentyTwo.c_str(), 0, twentyTwo, 0, 1},         // 22 characters: the longest match
      {"Write", -1, "Write - X", -1, 1},               // depths are signed
  };
  for (const Case& c : cases) {
    AppList list;
    addEntry(&list, makeEntry(c.entryTitle, c.entryDepth));
    EXPECT_EQ(matchesTitle(&list, c.windowTitle.c_str(), c.depth), c.expected)
        << "entry '" << c.entryTitle << "'/" << c.entryDepth << " window '" << c.windowTitle
        << "'/" << c.depth;
  }
}

TEST(AssistAppList, ClassNameMatching) {
  struct Case {
    const char* entryTitle;
    const char* windowTitle;
    const char* windowClass;
    int16_t depth;
    int16_t expected;
  };
  const Case cases[] = {
      {"Mousepad", "*~/notes/todo.txt - Mo", "Mousepad", 1, 1},   // any document
      {"Mousepad", "*~/notes/todo.txt - Mo", "Mousepad", 2, 0},   // the depth still counts
      {"Mousepad", "~/a.txt - Mousepad", "mousepad", 1, 0},       // case counts
      {"Mouse", "~/a.txt - Mousepad", "Mousepad", 1, 0},          // whole, not a prefix
      {"Mousepad", "~/a.txt - Mousepad", "Mouse", 1, 0},
      {"XTerm", "XTerm", "", 1, 1},                               // no class: the title
      {"XTerm", "user@host: ~", "", 1, 0},
      {"", "user@host: ~", "", 1, 1},                             // empty entry: every window
  };
  for (const Case& c : cases) {
    AppList list;
    addEntry(&list, makeEntry(c.entryTitle, 1));
    EXPECT_EQ(matchesApplication(&list, c.windowTitle, c.windowClass, c.depth), c.expected)
        << "entry '" << c.entryTitle << "' window '" << c.windowTitle << "' class '"
        << c.windowClass << "'/" << c.depth;
  }
}

TEST(AssistAppList, AnyEntryOfTheListCanMatch) {
  AppList list;
  addEntry(&list, makeEntry("Write", 1));
  addEntry(&list, makeEntry("Cardfile", 2));
  EXPECT_EQ(matchesTitle(&list, "Cardfile - X.CRD", 2), 1);
  EXPECT_EQ(matchesTitle(&list, "Cardfile - X.CRD", 1), 0);
  EXPECT_EQ(matchesTitle(&list, "Write - X.WRI", 1), 1);
  const AppList empty;
  EXPECT_EQ(matchesTitle(&empty, "Write - X.WRI", 1), 0);
}

TEST_F(AssistAppListFile, SaveWritesTwentySixByteRecordsWithZerosAfterTheTitle) {
  AppList list;
  AppEntry dirty = makeEntry("Notepad", 1);
  std::memset(dirty.title + 8, '#', kAppTitleSize - 8);  // garbage after the NUL
  addEntry(&list, dirty);
  addEntry(&list, makeEntry("Terminal", -2));
  addEntry(&list, makeEntry("", 0x1234));
  saveAppList(&list, path.c_str());

  std::vector<unsigned char> expected = record("Notepad", 7, 1);
  for (auto part : {record("Terminal", 8, -2), record("", 0, 0x1234)})
    expected.insert(expected.end(), part.begin(), part.end());
  EXPECT_EQ(readBytes(), expected);
}

TEST_F(AssistAppListFile, RoundTripKeepsTitlesDepthsAndOrder) {
  AppList list;
  for (int i = 0; i < kAppListCapacity; ++i) {
    std::string title = "App " + std::to_string(i);
    addEntry(&list, makeEntry(title.c_str(), static_cast<int16_t>(i - 11)));
  }
  saveAppList(&list, path.c_str());
  AppList loaded;
  loadAppList(&loaded, path.c_str());
  ASSERT_EQ(loaded.appCount, list.appCount);
  for (int i = 0; i < list.appCount; ++i) {
    EXPECT_STREQ(loaded.entries[i].title, list.entries[i].title);
    EXPECT_EQ(loaded.entries[i].depth, list.entries[i].depth);
  }
}

TEST_F(AssistAppListFile, ReadingOddFiles) {
  struct Case {
    const char* what;
    std::vector<std::vector<unsigned char>> records;
    std::vector<unsigned char> tail;
    std::vector<std::string> titles;
    std::vector<int16_t> depths;
  };
  std::vector<std::vector<unsigned char>> many;
  for (int i = 0; i < 30; ++i) many.push_back(record("Many", 4, static_cast<int16_t>(i)));
  std::vector<int16_t> firstDepths;
  for (int i = 0; i < kAppListCapacity; ++i) firstDepths.push_back(static_cast<int16_t>(i));
  const Case cases[] = {
      {"empty file", {}, {}, {}, {}},
      {"garbage after the NUL is ignored", {record("Edit", 4, 1, 0xAB)}, {}, {"Edit"}, {1}},
      {"a title of 24 bytes without NUL is cut",
       {record("ABCDEFGHIJKLMNOPQRSTUVWX", 24, 3)}, {}, {"ABCDEFGHIJKLMNOPQRSTUVW"}, {3}},
      {"a short last record is ignored", {record("One", 3, 1)}, {'T', 'w', 'o', 0, 0}, {"One"},
       {1}},
      {"only a short record", {}, {1, 2, 3}, {}, {}},
      {"more than 23 records: the first 23", many, {},
       std::vector<std::string>(kAppListCapacity, "Many"), firstDepths},
      {"negative depth little-endian", {record("Neg", 3, -1)}, {}, {"Neg"}, {-1}},
  };
  for (const Case& c : cases) {
    std::vector<unsigned char> bytes;
    for (const auto& r : c.records) bytes.insert(bytes.end(), r.begin(), r.end());
    bytes.insert(bytes.end(), c.tail.begin(), c.tail.end());
    writeBytes(bytes);
    AppList list;
    loadAppList(&list, path.c_str());
    EXPECT_EQ(titles(list), c.titles) << c.what;
    std::vector<int16_t> depths;
    for (int i = 0; i < list.appCount; ++i) depths.push_back(list.entries[i].depth);
    EXPECT_EQ(depths, c.depths) << c.what;
    for (int i = 0; i < list.appCount; ++i) {
      const size_t n = std::strlen(list.entries[i].title);
      for (size_t b = n; b < kAppTitleSize; ++b)
        EXPECT_EQ(list.entries[i].title[b], '\0') << c.what << " entry " << i << " byte " << b;
    }
  }
}

TEST_F(AssistAppListFile, MissingOrUncreatableFileIsSilent) {
  AppList list;
  loadAppList(&list, (path + ".missing").c_str());
  EXPECT_EQ(list.appCount, 0);
  addEntry(&list, makeEntry("Kept", 1));
  const std::string nowhere = ::testing::TempDir() + "no-such-dir/x/quillmat.hap";
  saveAppList(&list, nowhere.c_str());
  EXPECT_EQ(titles(list), std::vector<std::string>{"Kept"});
  std::FILE* file = std::fopen(nowhere.c_str(), "rb");
  EXPECT_EQ(file, nullptr);
  if (file) std::fclose(file);
}

TEST(AssistAppList, ResetEmptiesTheProgramList) {
  addEntry(&assistState.appList, makeEntry("Left over", 1));
  resetAppListState();
  EXPECT_EQ(assistState.appList.appCount, 0);
  EXPECT_EQ(assistState.appList.entries[0].title[0], '\0');
}

}  // namespace
}  // namespace qm
