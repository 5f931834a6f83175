// Where the Windows program keeps its files, for a user whose name the ANSI code page
// cannot hold and under a folder whose path passes 260 characters. Windows build only.
#include <gtest/gtest.h>

#include "os/data_directory.h"
#include "os/file_system.h"
#include "os/private_directory.h"
#include "os/win32/wide_text.h"
#include "platform/win32/program_files.h"

#include <windows.h>

#include <string>

namespace {

using os::win32::utf8Of;

// A fresh folder standing for a profile's roaming application data: TEMP\qmXXXXXX\NAME\...
std::wstring freshFolder(const std::wstring& user, int depth) {
  wchar_t temp[MAX_PATH + 1];
  GetTempPathW(MAX_PATH + 1, temp);
  std::string base = utf8Of(temp) + "qmfilesXXXXXX";
  EXPECT_TRUE(os::makeFreshDirectory(&base[0]));
  std::wstring folder = os::win32::wideOf(base) + L"\\" + user;
  for (int i = 0; i <= depth; ++i) {
    if (i > 0) folder += L"\\" + std::wstring(80, static_cast<wchar_t>(L'a' + i));
    EXPECT_TRUE(CreateDirectoryW(os::win32::widePath(folder).c_str(), nullptr)) << GetLastError();
  }
  return folder;
}

TEST(Win32ProgramFiles, TheDataDirectoryOfAUserNamedOutsideTheAnsiCodePage) {
  std::string error;
  const std::string named = os::programDataDirectory(&error);
  EXPECT_EQ(named.find('?'), std::string::npos) << named;
  EXPECT_EQ(named.substr(named.size() - 11), "\\Quillmate\\") << named;
  struct Case {
    const wchar_t* user;
    int depth;   // folders of 80 characters below the user's
  };
  for (const Case& c : {Case{L"\u03A9mega", 0}, Case{L"\u03A9mega", 4}}) {
    const std::wstring folder = freshFolder(c.user, c.depth);
    const std::string directory = utf8Of(folder) + "\\Quillmate\\";
    ASSERT_NE(directory.find("\xCE\xA9mega\\"), std::string::npos);
    std::string error;
    ASSERT_TRUE(platform::win32::madeDirectory(directory, &error)) << error;
    EXPECT_TRUE(os::isDirectory(directory.c_str()));
    std::string why;
    EXPECT_TRUE(os::checkPrivateDirectory(directory.c_str(), &why)) << why;
    // Made once; the second start finds it.
    EXPECT_TRUE(platform::win32::madeDirectory(directory, &error)) << error;
  }
}

TEST(Win32ProgramFiles, TheProgramFileIsTheRunningExe) {
  const std::string program = platform::win32::programFile();
  ASSERT_GT(program.size(), 4u);
  EXPECT_EQ(program.substr(program.size() - 4), ".exe");
  EXPECT_TRUE(os::isRegularFile(program.c_str()));
}

}  // namespace
