// The run-time file services: path split and merge, the one-name search, and the temporary
// file and setting a file's size that the os layer gives.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "os/open_file.h"
#include "tests/platform/platform_fixture.h"

namespace platform::test {
namespace {

using PlatformFileServices = PlatformTest;

TEST_F(PlatformFileServices, SplitAndMerge) {
  struct Case {
    const char* path;
    const char* drive;
    const char* directory;
    const char* name;
    const char* extension;
    int found;
  };
  const Case cases[] = {
      {"/home/me/quillmate", "", "/home/me/", "quillmate", "", kPathDirectory | kPathFileName},
      {"C:\\TOOLS\\ASSIST.EXE", "C:", "\\TOOLS\\", "ASSIST", ".EXE",
       kPathDrive | kPathDirectory | kPathFileName | kPathExtension},
      {".QMD", "", "", "", ".QMD", kPathExtension},
      {"dir/*.qmd", "", "dir/", "*", ".qmd", kPathDirectory | kPathFileName | kPathExtension | kPathWildcards},
      {"a.b.c", "", "", "a.b", ".c", kPathFileName | kPathExtension},
      {"sub/", "", "sub/", "", "", kPathDirectory},
      {"..", "", "", "..", "", kPathFileName},
      {"", "", "", "", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    char drive[kMaxPath], directory[kMaxPath], name[kMaxPath], extension[kMaxPath];
    EXPECT_EQ(splitPath(c.path, drive, directory, name, extension), c.found);
    EXPECT_STREQ(drive, c.drive);
    EXPECT_STREQ(directory, c.directory);
    EXPECT_STREQ(name, c.name);
    EXPECT_STREQ(extension, c.extension);
  }
  char out[kMaxPath];
  EXPECT_TRUE(mergePath(out, "", "/home/me", "quillmat", "opt"));
  EXPECT_STREQ(out, "/home/me/quillmat.opt");
  EXPECT_TRUE(mergePath(out, "", "/home/me/", "*", ".QMD"));
  EXPECT_STREQ(out, "/home/me/*.QMD");
  EXPECT_FALSE(mergePath(out, "", std::string(79, 'd').c_str(), "name", ".ext"));
  EXPECT_EQ(std::string(out).size(), 80u) << "cut to 80 characters";
}

TEST_F(PlatformFileServices, SearchTemporaryFileAndSize) {
  std::string pattern = (std::filesystem::temp_directory_path() / "qm-files-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  std::string root = pattern;
  ASSERT_EQ(chdir(root.c_str()), 0);
  mkdir("Sub", 0700);
  std::FILE* f = std::fopen("Words.txt", "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("0123456789", f);
  ASSERT_TRUE(os::setFileSize(f, 4));
  std::fclose(f);

  FoundFile found;
  ASSERT_EQ(findFirst("Words.txt", &found, kAttrDirectory), 0);
  EXPECT_STREQ(found.name, "Words.txt");
  EXPECT_EQ(found.attributes, kAttrArchive);
  EXPECT_EQ(found.size, 4) << "cut by setFileSize";
  ASSERT_EQ(findFirst("Sub", &found, kAttrDirectory), 0);
  EXPECT_EQ(found.attributes, kAttrDirectory);
  EXPECT_EQ(findFirst("Sub", &found, 0), -1) << "directories only with their attribute";
  EXPECT_EQ(findFirst("words.txt", &found, 0), -1) << "an exact name is looked up as it stands";
  ASSERT_EQ(findFirst("*.TXT", &found, 0), 0) << "a pattern matches without regard to case";
  EXPECT_STREQ(found.name, "Words.txt");
  EXPECT_EQ(findFirst((root + "\\Words.txt").c_str(), &found, 0), 0) << "a backslash separates too";
  EXPECT_EQ(findFirst("missing", &found, kAttrDirectory), -1);

  std::FILE* temporary = os::openTemporaryFile();
  ASSERT_NE(temporary, nullptr);
  std::fputs("scratch", temporary);
  std::rewind(temporary);
  char back[8] = {};
  EXPECT_EQ(std::fread(back, 1, 7, temporary), 7u);
  EXPECT_STREQ(back, "scratch");
  std::fclose(temporary);

  std::string command = "rm -rf '" + root + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
}

}  // namespace
}  // namespace platform::test
