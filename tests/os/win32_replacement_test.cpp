// Saving beside the programs that hold files for a moment on Windows (scanners, the search
// indexer, sync clients): the target is held open without FILE_SHARE_DELETE, so it can be
// neither replaced nor renamed over while the hold lasts. Runs in the Windows build.
#include <gtest/gtest.h>

#include "os/file_system.h"
#include "os/open_file.h"
#include "os/replacement_file.h"
#include "os/win32/wide_text.h"

#include <windows.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

class Win32Replacement : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH + 1];
    GetTempPathW(MAX_PATH + 1, temp);
    directory_ = os::win32::utf8Of(temp) + "qmreplaceXXXXXX";
    ASSERT_TRUE(os::makeFreshDirectory(&directory_[0]));
    directory_ += "\\";
    target_ = directory_ + "noname.qmd";
    ASSERT_TRUE(os::replaceFileContent(target_.c_str(), "old", 3, nullptr));
  }

  // Opens the target as a scanner does: reading, sharing reads and writes, not deletes.
  HANDLE holdTarget() {
    HANDLE held = CreateFileW(os::win32::widePath(target_.c_str()).c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(held, INVALID_HANDLE_VALUE);
    return held;
  }

  std::string content() {
    std::FILE* in = os::openFile(target_.c_str(), os::OpenMode::kRead);
    if (!in) return "<cannot open>";
    char buffer[64];
    size_t n = std::fread(buffer, 1, sizeof buffer, in);
    std::fclose(in);
    return std::string(buffer, n);
  }

  // The fresh files of our saves (".noname.qmd.XXXXXX") left in the directory.
  std::vector<std::string> leftovers() {
    std::vector<std::string> names, fresh;
    os::listDirectory(directory_.c_str(), &names);
    for (const std::string& name : names)
      if (name.rfind(".noname.qmd.", 0) == 0) fresh.push_back(name);
    return fresh;
  }

  std::string directory_, target_;
};

TEST_F(Win32Replacement, ASaveWaitsForAFileHeldFor300Milliseconds) {
  HANDLE held = holdTarget();
  const DWORD start = GetTickCount();
  std::thread letGo([held] {
    Sleep(300);
    CloseHandle(held);
  });
  EXPECT_TRUE(os::replaceFileContent(target_.c_str(), "new", 3, nullptr));
  const DWORD waited = GetTickCount() - start;
  letGo.join();
  EXPECT_EQ(content(), "new");
  EXPECT_TRUE(leftovers().empty());
  EXPECT_GE(waited, 250u) << "the hold was in the way: the first try could not succeed";
}

TEST_F(Win32Replacement, AFileHeldForGoodFailsTheSaveAndKeepsTheOldContent) {
  HANDLE held = holdTarget();
  EXPECT_FALSE(os::replaceFileContent(target_.c_str(), "new", 3, nullptr));
  CloseHandle(held);
  EXPECT_EQ(content(), "old");
  EXPECT_TRUE(leftovers().empty()) << leftovers().front();
}

}  // namespace
