// Naming the program that holds the seat's input method, from a process table laid out as
// /proc is: only known input methods on the same compositor count.
#include <gtest/gtest.h>

#include "platform/wayland/input_method_holder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

class ProcessTable : public ::testing::Test {
 protected:
  void SetUp() override {
    char dir[] = "/tmp/qm-proc-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    root_ = dir;
  }
  void TearDown() override { std::system(("rm -rf " + root_).c_str()); }

  void process(const std::string& pid, const std::string& comm, const std::string& environment) {
    const std::string dir = root_ + "/" + pid;
    mkdir(dir.c_str(), 0700);
    std::ofstream(dir + "/comm") << comm << "\n";
    std::ofstream(dir + "/environ", std::ios::binary) << environment;
  }

  std::string root_;
};

std::string env(const std::string& display, const std::string& runtime) {
  std::string e = "HOME=/home/u";
  e += '\0';
  if (!display.empty()) e += "WAYLAND_DISPLAY=" + display + '\0';
  e += "XDG_RUNTIME_DIR=" + runtime + '\0';
  return e;
}

TEST_F(ProcessTable, NamesKnownInputMethodsOfTheSameCompositorOnly) {
  process("101", "fcitx5", env("wayland-1", "/run/user/1000"));
  process("102", "fcitx5", env("wayland-2", "/run/user/1000"));        // another compositor
  process("103", "quillmate", env("wayland-1", "/run/other"));         // another user's runtime
  process("104", "foot", env("wayland-1", "/run/user/1000"));          // no input method
  process("107", "quillmate-wayla", env("wayland-3", "/run/user/1000"));   // the name cut short
  process("108", "quillmate-other", env("wayland-3", "/run/user/1000"));   // no such program
  process("105", "quillmate", env("", "/run/user/1000"));              // the default display
  process(std::to_string(getpid()), "quillmate", env("wayland-1", "/run/user/1000"));   // us
  process("self", "quillmate", env("wayland-1", "/run/user/1000"));    // not a pid
  mkdir((root_ + "/106").c_str(), 0700);                               // unreadable, gone
  EXPECT_EQ(platform::wayland::findInputMethodHolders("wayland-1", "/run/user/1000", root_),
            "fcitx5 (pid 101)");
  EXPECT_EQ(platform::wayland::findInputMethodHolders("wayland-0", "/run/user/1000", root_),
            "quillmate (pid 105)");
  EXPECT_EQ(platform::wayland::findInputMethodHolders("wayland-3", "/run/user/1000", root_),
            "quillmate-wayland (pid 107)");
  EXPECT_EQ(platform::wayland::findInputMethodHolders("wayland-9", "/run/user/1000", root_), "");
  EXPECT_EQ(platform::wayland::findInputMethodHolders("wayland-1", "/x", root_ + "/missing"), "");
}

}  // namespace
