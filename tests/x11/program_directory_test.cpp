// Where the X11 program keeps its data files: $XDG_DATA_HOME/quillmate/ or
// ~/.local/share/quillmate/, made on first start.
#include <gtest/gtest.h>

#include "platform/x11/program_directory.h"
#include "tests/x11/xvfb_server.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

using platform::x11::prepareProgramDirectory;

class ProgramDirectory : public ::testing::Test {
 protected:
  void SetUp() override {
    root = qmtest::makeTemporaryDirectory("qm-x11-dir-");
    ASSERT_FALSE(root.empty());
    saveVariable("HOME", home);
    saveVariable("XDG_DATA_HOME", dataHome);
  }
  void TearDown() override {
    restoreVariable("HOME", home);
    restoreVariable("XDG_DATA_HOME", dataHome);
    std::string command = "rm -rf '" + root + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }
  static void saveVariable(const char* name, std::pair<bool, std::string>& saved) {
    const char* value = getenv(name);
    saved = {value != nullptr, value ? value : ""};
  }
  static void restoreVariable(const char* name, const std::pair<bool, std::string>& saved) {
    if (saved.first) setenv(name, saved.second.c_str(), 1);
    else unsetenv(name);
  }
  static bool isDirectory(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
  }

  std::string root;
  std::pair<bool, std::string> home, dataHome;
};

TEST_F(ProgramDirectory, FollowsXdgDataHomeOrTheHomeDirectory) {
  struct Case {
    const char* what;
    const char* dataHome;   // nullptr: unset; relative values do not count
    std::string expected;   // below root
  };
  const Case cases[] = {
      {"XDG_DATA_HOME", "/data", "/data/quillmate/"},
      {"XDG_DATA_HOME with a trailing slash", "/data2/", "/data2/quillmate/"},
      {"no XDG_DATA_HOME", nullptr, "/home/.local/share/quillmate/"},
      {"a relative XDG_DATA_HOME is ignored", "relative/dir", "/home/.local/share/quillmate/"},
      {"an empty XDG_DATA_HOME is ignored", "", "/home/.local/share/quillmate/"},
  };
  for (const Case& c : cases) {
    setenv("HOME", (root + "/home").c_str(), 1);
    if (c.dataHome && c.dataHome[0] == '/') setenv("XDG_DATA_HOME", (root + c.dataHome).c_str(), 1);
    else if (c.dataHome) setenv("XDG_DATA_HOME", c.dataHome, 1);
    else unsetenv("XDG_DATA_HOME");
    std::string error;
    std::string directory = prepareProgramDirectory(error);
    EXPECT_EQ(directory, root + c.expected) << c.what << ": " << error;
    EXPECT_TRUE(isDirectory(directory)) << c.what;
  }
}

TEST_F(ProgramDirectory, ADirectoryThatCannotBeMadeIsReported) {
  std::ofstream(root + "/file") << "not a directory";
  setenv("XDG_DATA_HOME", (root + "/file").c_str(), 1);
  std::string error;
  EXPECT_EQ(prepareProgramDirectory(error), "");
  EXPECT_NE(error.find("cannot make"), std::string::npos) << error;
}

}  // namespace
