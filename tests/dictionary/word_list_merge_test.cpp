// Union and difference of word lists: in memory, against streams, the 60-byte entry rule,
// the output limit, and the state of the word list while a message is up.
#include <cstring>

#include "dictionary/word_list_merge.h"
#include "dictionary/work_buffer.h"
#include "tests/dictionary/test_support.h"

namespace qm::test {
namespace {

using DictionaryMerge = DictionaryTestBase;

FILE* streamOf(const std::string& bytes) {
  FILE* f = std::tmpfile();
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::rewind(f);
  return f;
}

const std::string k65 = std::string(60, 'x') + "ABCDE";  // read as 60 x's, then "BCDE"

struct UnionCase {
  const char* what;
  std::string a;
  std::string b;
  std::string expected;
};

const UnionCase kUnionCases[] = {
    {"interleaved", "\nb\nd", "\na\nb\nc", "\na\nb\nc\nd"},
    {"two empty lists", "", "", ""},
    {"empty and a list", "", "\na\nb", "\na\nb"},
    {"a list and empty", "\na\nb", "", "\na\nb"},
    {"a list with itself", "\na\nb\nc", "\na\nb\nc", "\na\nb\nc"},
    {"case counts", "\napple", "\nApple", "\nApple\napple"},
    {"k equal against m equal gives the larger count", "\nx\nx", "\nx", "\nx\nx"},
    {"a 65-byte entry is two entries", "\n" + k65, "\nzz",
     "\n" + std::string(60, 'x') + "\nBCDE\nzz"},
    {"empty entries are passed over", "\na\n\n\nc", "\n\nb\n", "\na\nb\nc"},
    {"the first byte is not examined", "Xa\nc", "\nb", "\na\nb\nc"},
    {"carriage returns are entry bytes", "\na\r", "\na", "\na\na\r"},
};

TEST_F(DictionaryMerge, JoinBufIsTheSortedUnionWhateverTheDestination) {
  for (const UnionCase& c : kUnionCases) {
    for (int aliasing = 0; aliasing < 3; ++aliasing) {  // separate, into A, into B
      std::vector<char> a(kTextCapacity), b(kTextCapacity), separate(kTextCapacity, '?');
      std::memcpy(a.data(), c.a.c_str(), c.a.size() + 1);
      std::memcpy(b.data(), c.b.c_str(), c.b.size() + 1);
      char* destination = aliasing == 0 ? separate.data() : aliasing == 1 ? a.data() : b.data();
      uint16_t length = 12345;
      joinBuf(a.data(), b.data(), destination, &length);
      EXPECT_EQ(c.expected, std::string(destination)) << c.what << " aliasing " << aliasing;
      EXPECT_EQ(c.expected.size(), length) << c.what << " aliasing " << aliasing;
    }
  }
  EXPECT_TRUE(shownMessages.empty());
}

TEST_F(DictionaryMerge, AddBufFromDiskIsTheSameUnion) {
  for (const UnionCase& c : kUnionCases) {
    ListPtr list = makeList(c.b);
    ASSERT_EQ(0, addBufFromDisk(list.get(), streamOf(c.a))) << c.what;
    EXPECT_EQ(c.expected, textOf(*list)) << c.what;
    EXPECT_EQ(0, list->text[list->textLength]);
  }
  EXPECT_TRUE(shownMessages.empty());
}

TEST_F(DictionaryMerge, AStreamEntryIsNeverAWordWithZeroBytes) {
  ListPtr list = makeList("\na\nc");
  ASSERT_EQ(0, addBufFromDisk(list.get(), streamOf(std::string("\nb\0b\n\0\n", 7))));
  EXPECT_EQ("\na\nbb\nc", textOf(*list));
}

TEST_F(DictionaryMerge, SubBufFromDisk) {
  struct Case {
    const char* what;
    std::string list;
    std::string stream;
    std::string expected;
  };
  const Case cases[] = {
      {"removes what the stream holds", "\na\nb\nc", "\nb\nz", "\na\nc"},
      {"an empty stream changes nothing", "\na\nb\nc", "", "\na\nb\nc"},
      {"one entry removes one copy", "\nx\nx", "\nx", "\nx"},
      {"case counts", "\nApple\napple", "\napple", "\nApple"},
      {"everything", "\na\nb", "\na\nb", ""},
      {"from an empty list", "", "\na", ""},
      {"a 65-byte entry is two entries", "\n" + k65, "\n" + std::string(60, 'x'), "\nBCDE"},
  };
  for (const Case& c : cases) {
    ListPtr list = makeList(c.list);
    FILE* stream = streamOf(c.stream);
    ASSERT_EQ(0, subBufFromDisk(list->text, stream, list->text, &list->textLength)) << c.what;
    std::fclose(stream);  // subBufFromDisk leaves it open
    EXPECT_EQ(c.expected, textOf(*list)) << c.what;
    EXPECT_EQ(0, list->text[list->textLength]);
  }
  EXPECT_TRUE(shownMessages.empty());
}

TEST_F(DictionaryMerge, JoinIntoDictionary) {
  ListPtr list = makeList("\napple\ncherry");
  joinIntoDictionary("\nbanana\ncherry", list.get());
  EXPECT_EQ("\napple\nbanana\ncherry", textOf(*list));
}

TEST_F(DictionaryMerge, NoStreamGivesOne) {
  ListPtr list = makeList("\na");
  uint16_t length = 0;
  EXPECT_EQ(1, addBufFromDisk(list.get(), nullptr));
  EXPECT_EQ(1, subBufFromDisk(list->text, nullptr, list->text, &length));
  EXPECT_EQ("\na", textOf(*list));
}

TEST_F(DictionaryMerge, AReadErrorEndsTheStreamAndGivesSixteen) {
  ListPtr list = makeList("\nm");
  // The stream fails after "\na\nb": what came before is merged.
  ASSERT_EQ(16, addBufFromDisk(list.get(), failingReadStream("\na\nb\nc\nd", 4)));
  EXPECT_EQ("\na\nb\nm", textOf(*list));
  FILE* stream = failingReadStream("\na\nm\nz", 2);
  EXPECT_EQ(16, subBufFromDisk(list->text, stream, list->text, &list->textLength));
  std::fclose(stream);
  EXPECT_EQ("\nb\nm", textOf(*list));
}

TEST_F(DictionaryMerge, WithoutMemoryNothingChanges) {
  ListPtr list = makeList("\nb");
  std::string other = "\na";
  failWorkBuffersAfter(0);
  joinIntoDictionary(other.c_str(), list.get());
  EXPECT_EQ(1, addBufFromDisk(list.get(), streamOf("\nc")));
  FILE* stream = streamOf("\nb");
  EXPECT_EQ(1, subBufFromDisk(list->text, stream, list->text, &list->textLength));
  std::fclose(stream);
  EXPECT_EQ("\nb", textOf(*list));
  EXPECT_EQ(std::vector<std::string>(3, "Memory Allocation Error"), shownMessages);
}

// Two halves of a list that together pass the output limit: 10-byte entries "\nxNNNNNNNN".
struct FullLists {
  std::string low, high;  // every entry of low sorts before every entry of high
  std::vector<std::string> all;
};
FullLists fullLists() {
  FullLists f;
  std::vector<std::string> lows = manyWords(3500, 9, 'a');
  std::vector<std::string> highs = manyWords(3500, 9, 'b');
  f.low = listOf(lows);
  f.high = listOf(highs);
  f.all = lows;
  f.all.insert(f.all.end(), highs.begin(), highs.end());
  return f;
}

// The union stops after the entry that passes 59,940 bytes.
std::string expectedCut(const std::vector<std::string>& sorted) {
  std::string out;
  for (const std::string& w : sorted) {
    out += "\n" + w;
    if (out.size() > static_cast<size_t>(kMergeOutputLimit)) break;
  }
  return out;
}

const DictionaryBuffer* watchedList = nullptr;
std::string textWhileShown;
void snapshotWatchedList(const char*) {
  textWhileShown = std::string(watchedList->text);
  EXPECT_EQ(std::strlen(watchedList->text), watchedList->textLength);
}

// A merge into the word list that does not fit keeps every word of the list (the user's):
// the other side's words are taken in order while the list with them stays within 59,940
// bytes. `kept` is the list's text, `added` the other side's words, all sorting before it.
std::string expectedKeeping(const std::string& kept, const std::vector<std::string>& added) {
  std::string taken;
  for (const std::string& w : added) {
    if (taken.size() + 1 + w.size() + kept.size() > static_cast<size_t>(kMergeOutputLimit)) break;
    taken += "\n" + w;
  }
  return taken + kept;
}

TEST_F(DictionaryMerge, JoinBufStopsAtTheLimitWithTheListConsistent) {
  FullLists f = fullLists();
  std::string expected = expectedCut(f.all);
  EXPECT_EQ(59950u, expected.size());
  std::vector<char> out(kTextCapacity);
  uint16_t length = 0;
  joinBuf(f.low.c_str(), f.high.c_str(), out.data(), &length);
  EXPECT_EQ(std::vector<std::string>{"Quillmate Buffer Full in joinBuf"}, shownMessages);
  EXPECT_TRUE(std::string(out.data(), length) == expected);

  // Into the word list, the list's own words all stay.
  shownMessages.clear();
  ListPtr list = makeList(f.high);
  watchedList = list.get();
  whileMessageShown = snapshotWatchedList;
  joinIntoDictionary(f.low.c_str(), list.get());
  expected = expectedKeeping(f.high, std::vector<std::string>(f.all.begin(), f.all.begin() + 3500));
  EXPECT_EQ(std::vector<std::string>{"Quillmate Buffer Full in joinBuf"}, shownMessages);
  EXPECT_LE(expected.size(), static_cast<size_t>(kMergeOutputLimit));
  EXPECT_TRUE(textOf(*list) == expected);
  EXPECT_TRUE(textWhileShown == expected);  // length stored before the message
}

TEST_F(DictionaryMerge, AddBufFromDiskRewritesTheListOnlyAfterItsMessageAndKeepsItsWords) {
  FullLists f = fullLists();
  ListPtr list = makeList(f.high);
  watchedList = list.get();
  whileMessageShown = snapshotWatchedList;
  ASSERT_EQ(0, addBufFromDisk(list.get(), streamOf(f.low)));
  EXPECT_EQ(std::vector<std::string>{"Quillmate Buffer Full in addBufFromDisk"}, shownMessages);
  EXPECT_TRUE(textWhileShown == f.high);  // the old list, whole, while the box is up
  EXPECT_TRUE(textOf(*list) ==
              expectedKeeping(f.high, std::vector<std::string>(f.all.begin(), f.all.begin() + 3500)));
}

TEST_F(DictionaryMerge, NoEntryIsWrittenPastTheBuffer) {
  // The output stands at 59,939 bytes when a 60-byte entry arrives: newline, entry and zero
  // would need 60,001 bytes. It is left out and the merge ends.
  std::string a = listOf(manyWords(5993, 9, 'a')) + "\n" + std::string(8, 'b');
  ASSERT_EQ(59939u, a.size());
  std::string b = "\n" + std::string(60, 'z');
  std::vector<char> out(kTextCapacity + 16, '#');
  uint16_t length = 0;
  joinBuf(a.c_str(), b.c_str(), out.data(), &length);
  EXPECT_EQ(59939, length);
  EXPECT_EQ(0, out[59939]);
  for (size_t i = kTextCapacity; i < out.size(); ++i) ASSERT_EQ('#', out[i]);
  EXPECT_EQ(std::vector<std::string>{"Quillmate Buffer Full in joinBuf"}, shownMessages);

  // The same through a stream.
  ListPtr list = makeList(a);
  ASSERT_EQ(0, addBufFromDisk(list.get(), streamOf(b)));
  EXPECT_EQ(59939, list->textLength);
  EXPECT_EQ(0, list->text[59939]);
}

// A list the word list reached by learning (over 59,940 bytes) keeps every entry when a
// file is subtracted from it: a difference is never longer than the list.
TEST_F(DictionaryMerge, SubtractingNeverCutsAFullList) {
  std::string text = listOf(manyWords(6000, 9, 'a'));  // 60,000 bytes: one too many
  text = text.substr(0, 59990) + "\nzzzzzzzz";          // 59,999 bytes, sorted
  ASSERT_EQ(59999u, text.size());
  ListPtr list = makeList(text);
  FILE* stream = streamOf("\nnothing");
  ASSERT_EQ(0, subBufFromDisk(list->text, stream, list->text, &list->textLength));
  std::fclose(stream);
  EXPECT_TRUE(textOf(*list) == text);
  EXPECT_TRUE(shownMessages.empty());
}

}  // namespace
}  // namespace qm::test
