// The dictionary file layout, the validity test, loading, and the small file helpers.
#include <sys/stat.h>

#include <cstring>

#include "dictionary/dictionary_file.h"
#include "os/file_system.h"
#include "tests/dictionary/test_support.h"

namespace qm::test {
namespace {

using DictionaryFile = DictionaryTestBase;

// A new save of an empty list, byte for byte.
const unsigned char kEmptyDictionary[69] = {
    0x45, 0x00,              // textOffset 69
    0x66, 0x00,              // formatCode 102
    0x00, 0x00,              // extraBlockCount 0
    0x7C, 0xFE, 0xFF, 0xFF,  // signature -388
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // label
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0x00, 0x00,              // textBytes 0
    0, 0, 0, 0, 0, 0, 0, 0,  // reserved
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0xFF,                    // the gap
};

TEST_F(DictionaryFile, NewHeaderEncodesToTheFixedBytes) {
  unsigned char bytes[kHeaderSize];
  encodeHeader(newDictionaryFileHeader(0), bytes);
  EXPECT_EQ(0, std::memcmp(bytes, kEmptyDictionary, kHeaderSize));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(kEmptyDictionary), 69),
            newDictionaryFile(""));
}

TEST_F(DictionaryFile, DecodeThenEncodeKeepsEveryByte) {
  unsigned char in[kHeaderSize];
  for (int i = 0; i < kHeaderSize; ++i) in[i] = static_cast<unsigned char>(i * 37 + 11);
  DictionaryFileHeader header;
  decodeHeader(in, &header);
  EXPECT_EQ(0x300Bu, header.textOffset);  // little-endian: bytes 0B 30
  unsigned char out[kHeaderSize];
  encodeHeader(header, out);
  EXPECT_EQ(0, std::memcmp(in, out, kHeaderSize));
}

TEST_F(DictionaryFile, ValidityTest) {
  struct Case {
    const char* what;
    std::string bytes;
    bool valid;
  };
  std::string good = newDictionaryFile("\nword");
  std::string badSignature = good;
  badSignature[8] = 0;
  badSignature[9] = 0;  // 7C FE 00 00
  const Case cases[] = {
      {"a new save", good, true},
      {"signature 7C FE 00 00", badSignature, false},
      {"another formatCode and a label",
       headerBytes(69, 7, 0, -388, 0, "my own words") + "\xFF", true},
      {"two blocks, text at 237", headerBytes(237, 102, 2, -388, 0) + std::string(169, 'b'),
       true},
      {"two blocks, text at 69", headerBytes(69, 102, 2, -388, 0) + "\xFF", false},
      {"780 blocks wrap the offset to 53", headerBytes(53, 102, 780, -388, 0), true},
      {"only the 68 header bytes", headerBytes(69, 102, 0, -388, 10), true},
      {"67 bytes", good.substr(0, 67), false},
      {"empty file", "", false},
      {"plain text", "just some words in a file that is long enough to hold a header......",
       false},
  };
  for (const Case& c : cases) {
    writeFile(path("d.QMD"), c.bytes);
    EXPECT_EQ(c.valid, isDictionaryFile(path("d.QMD").c_str())) << c.what;
  }
  EXPECT_FALSE(isDictionaryFile(path("missing.qmd").c_str()));
  EXPECT_FALSE(isDictionaryFile(dir().c_str()));  // a directory
  EXPECT_TRUE(shownMessages.empty());
}

TEST_F(DictionaryFile, OpenPositionsTheStreamAtTheText) {
  writeFile(path("d.qmd"), headerBytes(237, 9, 2, -388, 4, "lbl") + std::string(169, 'x') +
                               "\nabc");
  DictionaryFileHeader header;
  FILE* stream = openDictionaryFile(path("d.qmd").c_str(), &header);
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(237, header.textOffset);
  EXPECT_EQ(9, header.formatCode);
  EXPECT_EQ(2, header.extraBlockCount);
  EXPECT_EQ(4, header.textBytes);
  EXPECT_STREQ("lbl", header.label);
  char rest[8] = {};
  EXPECT_EQ(4u, std::fread(rest, 1, sizeof rest, stream));
  EXPECT_STREQ("\nabc", rest);
  std::fclose(stream);
  EXPECT_EQ(nullptr, openDictionaryFile(path("missing").c_str(), &header));
  EXPECT_TRUE(shownMessages.empty());
}

// A text of `length` bytes made of 9-letter entries, the last one cut to fit.
std::string textOfLength(size_t length) {
  std::string text;
  for (int i = 0; text.size() < length; ++i) text += "\n" + std::to_string(100000000 + i);
  text.resize(length);
  return text;
}

TEST_F(DictionaryFile, LoadKeepsWholeTexts) {
  struct Case {
    const char* what;
    std::string fileText;    // the bytes after the gap
    uint16_t textBytes;
    std::string expected;
  };
  std::string full = textOfLength(59999);
  std::string longer = textOfLength(60500);
  // Cut after the last whole entry within 59,999 bytes.
  std::string wholeEntries = longer.substr(0, longer.rfind('\n', 59999));
  std::string boundary = textOfLength(59999) + "\n123";
  const Case cases[] = {
      {"59,997 bytes", full.substr(0, 59997), 59997, full.substr(0, 59997)},
      {"59,998 bytes", full.substr(0, 59998), 59998, full.substr(0, 59998)},
      {"59,999 bytes: as much as the list holds", full, 59999, full},
      {"longer: whole entries only", longer, 60500, wholeEntries},
      {"longer, a newline right after 59,999 bytes", boundary,
       static_cast<uint16_t>(boundary.size()), full},
      {"shorter than the header says", "\nabc\ndef", 100, "\nabc\ndef"},
      {"a text that ends with a newline", "\nabc\n", 5, "\nabc\n"},
      {"empty", "", 0, ""},
      {"bytes after the text are not read", "\nabc\ndef", 4, "\nabc"},
  };
  for (const Case& c : cases) {
    writeFile(path("d.qmd"), headerBytes(69, 102, 0, -388, c.textBytes) + "\xFF" + c.fileText);
    ListPtr list = makeList("\nold\nwords\nthat\nare\nlonger\nthan\nsome\nof\nthe\ncases");
    ASSERT_EQ(0, loadDictionary(list.get(), path("d.qmd").c_str())) << c.what;
    EXPECT_EQ(c.expected.size(), list->textLength) << c.what;
    EXPECT_TRUE(textOf(*list) == c.expected) << c.what;
    for (size_t i = list->textLength; i < sizeof list->text; ++i) {
      ASSERT_EQ(0, list->text[i]) << c.what << " at " << i;
    }
  }
}

TEST_F(DictionaryFile, LoadFromBehindTheBlocks) {
  writeFile(path("d.qmd"), headerBytes(237, 102, 2, -388, 4) + std::string(169, '\n') + "\nabc");
  ListPtr list = makeList();
  ASSERT_EQ(0, loadDictionary(list.get(), path("d.qmd").c_str()));
  EXPECT_EQ("\nabc", textOf(*list));
}

TEST_F(DictionaryFile, LoadOfNoDictionaryLeavesTheListAlone) {
  writeFile(path("words.QMD"), "\napple\nbanana");
  ListPtr list = makeList("\nkeep");
  EXPECT_EQ(1, loadDictionary(list.get(), path("words.QMD").c_str()));
  EXPECT_EQ(1, loadDictionary(list.get(), path("missing").c_str()));
  EXPECT_EQ("\nkeep", textOf(*list));
  EXPECT_TRUE(shownMessages.empty());
}

// A path is shown escaped, then cut at 58 characters: never inside an escape or a UTF-8
// character, and never as a format (conversions in it are shown as they are).
TEST_F(DictionaryFile, CannotOpenShowsThePathEscapedAndCutAt58Characters) {
  struct Case {
    std::string path;
    std::string shown;
    bool utf8;  // the row is about UTF-8: paths of a system whose path bytes are UTF-8 only
  };
  const Case cases[] = {
      {std::string(70, 'p'), std::string(58, 'p'), false},
      {"C:\\%s%n%d.qmd", "C:\\%s%n%d.qmd", false},
      {"/home/a\x1b[31mred\x7f\x01.qmd", "/home/a\\x1B[31mred\\x7F\\x01.qmd", false},
      // UTF-8 is a character; a lone byte above 127, a cut sequence and a C1 control are not.
      {"/tmp/caf\xC3\xA9 \xE9t\xE2\x82 \xC2\x9B" "1m", "/tmp/caf\xC3\xA9 \\xE9t\\xE2\\x82 \\xC2\\x9B1m",
       true},
      // 56 characters and an escape: the escape would end past 58, so it is left out whole.
      {std::string(56, 'a') + "\x1b", std::string(56, 'a'), false},
      {std::string(54, 'a') + "\x1bz", std::string(54, 'a') + "\\x1B", false},
      // 57 characters and a two-byte character: the character is the 58th.
      {std::string(57, 'a') + "\xC3\xA9z", std::string(57, 'a') + "\xC3\xA9", true},
  };
  for (const Case& c : cases) {
    if (c.utf8 && !os::kPathBytesAreUtf8) continue;
    shownMessages.clear();
    reportCannotOpen(c.path.c_str());
    ASSERT_EQ(1u, shownMessages.size());
    EXPECT_EQ("Cannot open file " + c.shown, shownMessages[0]) << c.path;
  }
  shownMessages.clear();
  reportCannotWrite("\x1b");
  EXPECT_EQ(std::vector<std::string>{"Cannot write file \\x1B"}, shownMessages);
}

TEST_F(DictionaryFile, OpenOrComplain) {
  EXPECT_EQ(nullptr, openOrComplain(path("missing").c_str(), "rb"));
  EXPECT_EQ(nullptr, openOrComplain(path("missing").c_str(), "rb+"));
  ASSERT_EQ(2u, shownMessages.size());
  EXPECT_EQ("Cannot open file " + path("missing").substr(0, 58), shownMessages[0]);

  // A file that "wb" creates is the user's alone, whatever the umask allows.
  mode_t oldMask = umask(0);
  FILE* created = openOrComplain(path("new").c_str(), "wb");
  umask(oldMask);
  ASSERT_NE(created, nullptr);
  std::fclose(created);
  EXPECT_EQ(0600u, fileMode(path("new")));

  // An existing file is truncated and keeps its mode.
  writeFile(path("old"), "something");
  chmod(path("old").c_str(), 0644);
  FILE* truncated = openOrComplain(path("old").c_str(), "wb");
  ASSERT_NE(truncated, nullptr);
  std::fclose(truncated);
  EXPECT_EQ("", readFile(path("old")));
  EXPECT_EQ(0644u, fileMode(path("old")));
}

TEST_F(DictionaryFile, TruncateFile) {
  writeFile(path("f"), "0123456789");
  EXPECT_EQ(0, truncateFile(path("f").c_str(), 4));
  EXPECT_EQ("0123", readFile(path("f")));
  EXPECT_EQ(-1, truncateFile(path("missing").c_str(), 0));
  EXPECT_TRUE(shownMessages.empty());
}

}  // namespace
}  // namespace qm::test
