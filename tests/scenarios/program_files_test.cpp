// Tests of the files qmsim writes and checks: the bytes of a new dictionary save and the
// reading of a dictionary file's words.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "qmsim/program_files.h"

namespace qmsim {
namespace {

class ProgramFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // A directory of its own: the tests of this file run in parallel processes.
    std::string pattern = (std::filesystem::temp_directory_path() / "qmsim_files_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
  }
  std::filesystem::path dir_, old_;
};

TEST_F(ProgramFiles, ANewDictionaryHasTheHeaderTheGapAndTheText) {
  std::string bytes = dictionaryFileBytes({"cat", "dog"});
  ASSERT_EQ(bytes.size(), 69u + 8u);
  EXPECT_EQ(bytes.substr(0, 10), std::string("\x45\x00\x66\x00\x00\x00\x7C\xFE\xFF\xFF", 10));
  EXPECT_EQ(bytes.substr(10, 32), std::string(32, '\0'));
  EXPECT_EQ(bytes.substr(42, 2), std::string("\x08\x00", 2));
  EXPECT_EQ(bytes.substr(44, 24), std::string(24, '\0'));
  EXPECT_EQ(bytes[68], '\xFF');
  EXPECT_EQ(bytes.substr(69), "\ncat\ndog");
  EXPECT_EQ(dictionaryFileBytes({}).size(), 69u);
}

TEST_F(ProgramFiles, ReadsBackTheWordsAndRefusesOtherFiles) {
  std::string error;
  ASSERT_TRUE(writeProgramFile("sub/d.qmd", dictionaryFileBytes({"b", "a"}), error)) << error;
  std::vector<std::string> words;
  ASSERT_TRUE(readDictionaryWords("sub/d.qmd", words, error)) << error;
  EXPECT_EQ(words, (std::vector<std::string>{"b", "a"}));

  struct Case {
    std::string bytes;
    const char* fragment;
  };
  std::string longer = dictionaryFileBytes({"x"}) + "junk";
  std::string badSignature = dictionaryFileBytes({"x"});
  badSignature[8] = 0;
  const Case cases[] = {
      {"plain text", "no dictionary file"},
      {longer, "bytes whose text"},
      {badSignature, "no dictionary file"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(writeProgramFile("x.qmd", c.bytes, error));
    EXPECT_FALSE(readDictionaryWords("x.qmd", words, error));
    EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
  }
  EXPECT_FALSE(readDictionaryWords("missing.qmd", words, error));
  EXPECT_EQ(wordsOfText(""), std::vector<std::string>{});
}

}  // namespace
}  // namespace qmsim
