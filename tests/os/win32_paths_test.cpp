// The Windows system services with paths that the ANSI calls and 260-character buffers
// lose: a folder named in Greek (a user name outside the ANSI code page) and a path of
// more than 300 characters. Every service is taken through both, absolute and relative to
// the working directory. Runs in the Windows build (under Wine here).
#include <gtest/gtest.h>

#include "os/file_system.h"
#include "os/open_file.h"
#include "os/private_directory.h"
#include "os/replacement_file.h"
#include "os/win32/wide_text.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using os::win32::utf8Of;
using os::win32::wideOf;

// A fresh directory under the user's temporary directory, in UTF-8 with a trailing '\'.
std::string freshTemporaryDirectory() {
  wchar_t temp[MAX_PATH + 1];
  GetTempPathW(MAX_PATH + 1, temp);
  std::string pattern = utf8Of(temp) + "qmpathsXXXXXX";
  EXPECT_TRUE(os::makeFreshDirectory(&pattern[0]));
  return pattern + "\\";
}

// Makes every directory of `path` below `base` (both UTF-8, '\' apart).
void makeDirectories(const std::string& base, const std::vector<std::string>& parts,
                     std::string* path) {
  *path = base;
  for (const std::string& part : parts) {
    *path += part + "\\";
    ASSERT_TRUE(CreateDirectoryW(os::win32::widePath(path->c_str()).c_str(), nullptr))
        << *path << ": " << GetLastError();
  }
}

std::string readAll(const std::string& path) {
  std::FILE* in = os::openFile(path.c_str(), os::OpenMode::kRead);
  if (!in) return "<cannot open>";
  std::string text;
  char buffer[256];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) text.append(buffer, n);
  std::fclose(in);
  return text;
}

bool listed(const std::string& directory, const std::string& name) {
  std::vector<std::string> names;
  if (!os::listDirectory(directory.c_str(), &names)) return false;
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Every service through `directory` (which exists), then through names relative to it.
void exerciseDirectory(const std::string& directory) {
  SCOPED_TRACE(directory);
  std::string why;
  EXPECT_TRUE(os::checkPrivateDirectory(directory.c_str(), &why)) << why;
  EXPECT_TRUE(os::isDirectory(directory.c_str()));
  EXPECT_EQ(os::lockForProcess((directory + "quillmat.lck").c_str(), &why), os::LockResult::kLocked)
      << why;

  const std::string file = directory + "Ωmega's words.qmd";
  ASSERT_TRUE(os::replaceFileContent(file.c_str(), "first", 5, nullptr));
  ASSERT_TRUE(os::replaceFileContent(file.c_str(), "second", 6, nullptr)) << "over an existing file";
  EXPECT_EQ(readAll(file), "second");
  os::PathInfo info{};
  ASSERT_TRUE(os::pathInfo(file.c_str(), &info));
  EXPECT_TRUE(info.regularFile);
  EXPECT_EQ(info.size, 6);
  EXPECT_TRUE(listed(directory, "Ωmega's words.qmd"));
  std::FILE* data = os::openDataFile(file.c_str(), nullptr);
  EXPECT_NE(data, nullptr);
  if (data) std::fclose(data);
  EXPECT_TRUE(os::setFileSize(file.c_str(), 3));
  EXPECT_EQ(readAll(file), "sec");

  // A save that never finished leaves its fresh file; the next start clears it away.
  const std::string stale = directory + ".Ωmega's words.qmd.abc123";
  ASSERT_TRUE(os::replaceFileContent(stale.c_str(), "x", 1, nullptr));
  os::removeStaleReplacements(file.c_str());
  EXPECT_FALSE(os::exists(stale.c_str()));

  const std::string aside = file + ".bad";
  ASSERT_TRUE(os::renameFile(file.c_str(), aside.c_str()));
  EXPECT_FALSE(os::exists(file.c_str()));
  EXPECT_EQ(readAll(aside), "sec");

  std::string fresh = directory + "subXXXXXX";
  ASSERT_TRUE(os::makeFreshDirectory(&fresh[0]));
  EXPECT_TRUE(os::isDirectory(fresh.c_str()));

  // Relative names, in the working directory the program sets at start.
  const std::string before = os::currentDirectory();
  ASSERT_TRUE(os::setCurrentDirectory(directory.c_str()));
  EXPECT_EQ(os::currentDirectory() + (os::currentDirectory().back() == '\\' ? "" : "\\"), directory);
  ASSERT_TRUE(os::replaceFileContent("relative.txt", "here", 4, nullptr));
  EXPECT_EQ(readAll(directory + "relative.txt"), "here");
  EXPECT_EQ(readAll(".\\relative.txt"), "here");
  EXPECT_TRUE(os::isRegularFile("relative.txt"));
  // A refusal says why in the system's words, or plainly.
  std::string refusal;
  EXPECT_FALSE(os::setCurrentDirectory((directory + "missing").c_str(), &refusal));
  EXPECT_EQ(refusal, os::win32::systemMessage(ERROR_FILE_NOT_FOUND));
  EXPECT_FALSE(os::setCurrentDirectory("relative.txt", &refusal));
  EXPECT_EQ(refusal, "not a directory");
  ASSERT_TRUE(os::setCurrentDirectory(before.c_str()));
}

TEST(Win32Paths, AFolderNamedOutsideTheAnsiCodePage) {
  std::string directory;
  makeDirectories(freshTemporaryDirectory(), {"Ωmega", "AppData", "Roaming", "Quillmate"},
                  &directory);
  exerciseDirectory(directory);
}

TEST(Win32Paths, APathOfMoreThan300Characters) {
  const std::string part(90, 'd');
  std::string directory;
  makeDirectories(freshTemporaryDirectory(), {part + "1", part + "2", part + "3", "Ωmega"},
                  &directory);
  ASSERT_GT(wideOf(directory).size(), 300u);
  exerciseDirectory(directory);
}

TEST(Win32Paths, TextIsUtf8InsideAndUtf16AtTheCalls) {
  EXPECT_EQ(wideOf("\xCE\xA9mega"), L"\u03A9mega");
  EXPECT_EQ(utf8Of(L"\u03A9mega caf\u00E9 \U0001F600"), "\xCE\xA9mega caf\xC3\xA9 \xF0\x9F\x98\x80");
  EXPECT_EQ(wideOf("\xF0\x9F\x98\x80"), L"\U0001F600");
  // Bytes that are no UTF-8 (text of the ANSI code page) are read in that code page.
  if (GetACP() == 1252) {
    EXPECT_EQ(wideOf("caf\xE9"), L"caf\u00E9");
    EXPECT_EQ(wideOf("\xC3(\xE9"), L"\u00C3(\u00E9");
  }
  // Cut between characters only.
  struct Case {
    const char* text;
    size_t bytes;
    size_t prefix;
  };
  for (const Case& c : {Case{"caf\xC3\xA9", 4, 3}, Case{"caf\xC3\xA9", 5, 5}, Case{"\xCE\xA9", 1, 0},
                        Case{"abc", 10, 3}, Case{"\xF0\x9F\x98\x80x", 3, 0}}) {
    EXPECT_EQ(os::win32::utf8Prefix(c.text, c.bytes), c.prefix) << c.text << " " << c.bytes;
  }
}

}  // namespace
