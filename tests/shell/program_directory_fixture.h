// File: tests/shell/program_directory_fixture.h
// For the shell's tests that run the program on the simulated desktop over a real directory:
// the fixture of a directory of the test's own, and everything put back after the test.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/sim/sim_desktop.h"
#include "shell/program_reset.h"

namespace qm::test {

// `root_`: a fresh directory below the system's temporary one, named after `prefix` and the
// process. After the test: the simulated desktop and the program's state as at the start,
// the current directory back, the directory gone (as far as it can go: on Windows a file
// that a program the session ended left open stays).
class ProgramDirectoryTest : public ::testing::Test {
 protected:
  explicit ProgramDirectoryTest(const char* prefix) : prefix_(prefix) {}
  void SetUp() override {
    char buffer[PATH_MAX];
    saved_ = getcwd(buffer, sizeof buffer) != nullptr ? buffer : "";
    root_ = std::filesystem::temp_directory_path() / (prefix_ + std::to_string(getpid()));
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
    root_ = std::filesystem::canonical(root_);
  }
  void TearDown() override {
    platform::sim::desktop().setIdleHandler(nullptr);
    platform::sim::desktop().reset();
    resetProgramState();
    if (!saved_.empty()) {
      EXPECT_EQ(chdir(saved_.c_str()), 0);
    }
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  std::filesystem::path root_;

 private:
  std::string prefix_;
  std::string saved_;
};

}  // namespace qm::test
