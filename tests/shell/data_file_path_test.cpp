// Tests of dataFilePath: the directory taken from the program file, the shared buffer, and
// directories too long for the 80-character paths.
#include <gtest/gtest.h>

#include <string>

#include "shell/data_file_path.h"
#include "shell/shell_state.h"

namespace qm {
namespace {

TEST(DataFilePath, TakesTheProgramFilesDirectory) {
  struct Case {
    const char* programFile;
    const char* expected;  // dataFilePath("quillmat.opt")
  };
  const Case cases[] = {
      {"C:\\TOOLS\\ASSIST.EXE", "C:\\TOOLS\\quillmat.opt"},
      {"C:\\ASSIST.EXE", "C:\\quillmat.opt"},
      {"/home/u/bin/quillmate", "/home/u/bin/quillmat.opt"},
      {"/quillmate", "/quillmat.opt"},
      {"C:ASSIST.EXE", "C:/quillmat.opt"},
      {"quillmate", "quillmat.opt"},  // no directory: relative to the current one
      {"", "quillmat.opt"},           // the platform could not say
  };
  for (const Case& c : cases) {
    setProgramDirectory(c.programFile);
    EXPECT_STREQ(dataFilePath("quillmat.opt"), c.expected) << c.programFile;
  }
  setProgramDirectory(nullptr);
  EXPECT_STREQ(dataFilePath("noname.qmd"), "noname.qmd");
}

TEST(DataFilePath, ReturnsOneBufferThatTheNextCallOverwrites) {
  setProgramDirectory("/opt/qm/quillmate");
  const char* first = dataFilePath("quillmat.hap");
  const char* second = dataFilePath("noname.qmd");
  EXPECT_EQ(first, second);
  EXPECT_STREQ(first, "/opt/qm/noname.qmd");
  EXPECT_STREQ(dataFilePath("quillmat.hap"), "/opt/qm/quillmat.hap");
}

TEST(DataFilePath, ADirectoryTooLongForTheNamesFallsBackToRelativeNames) {
  // 68 characters of directory leave room for every 12-character data file name.
  std::string fits = "/" + std::string(66, 'd') + "/";
  ASSERT_EQ(fits.size(), 68u);
  setProgramDirectory((fits + "qm").c_str());
  EXPECT_EQ(std::string(dataFilePath("windowsh.qmd")), fits + "windowsh.qmd");
  EXPECT_EQ(std::string(dataFilePath("windowsh.qmd")).size(), 80u);

  std::string tooLong = "/" + std::string(67, 'd') + "/";
  setProgramDirectory((tooLong + "qm").c_str());
  EXPECT_STREQ(dataFilePath("windowsh.qmd"), "windowsh.qmd");
  EXPECT_EQ(shellState.programDirectoryLength, 0);

  // A path of 79 characters may be one the platform cut to its 80-byte buffer.
  std::string cut = "/" + std::string(20, 'd') + "/" + std::string(57, 'f');
  ASSERT_EQ(cut.size(), 79u);
  setProgramDirectory(cut.c_str());
  EXPECT_STREQ(dataFilePath("quillmat.dpt"), "quillmat.dpt");
}

TEST(DataFilePath, NeverWritesPastItsBuffer) {
  std::string fits = "/" + std::string(66, 'd') + "/";
  setProgramDirectory((fits + "qm").c_str());
  std::string longName(200, 'n');
  std::string result = dataFilePath(longName.c_str());
  EXPECT_EQ(result.size(), 80u);
  EXPECT_EQ(result.substr(0, 68), fits);
  resetShellState();
  EXPECT_STREQ(dataFilePath("a"), "a");
}

}  // namespace
}  // namespace qm
