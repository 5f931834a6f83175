// The private directory held open from start-up: a save into it goes there or nowhere. When
// its path is later made a link to another directory (another user's, open to all), or the
// directory is moved or opened to others, no save writes through the path, and a file planted
// at the new place stays as it was.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "os/file_system.h"
#include "os/open_file.h"
#include "os/private_directory.h"
#include "os/replacement_file.h"

namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class HeldDirectory : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/qm-held-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    data_ = root_ / "data";
    ASSERT_TRUE(fs::create_directory(data_));
    fs::permissions(data_, fs::perms::owner_all);
  }
  void TearDown() override {
    os::releaseHeldDirectory();
    fs::remove_all(root_);
  }
  std::string file(const char* name) const { return (data_ / name).string(); }

  fs::path root_, data_;
};

TEST_F(HeldDirectory, ASaveGoesIntoTheDirectoryHeldOrNowhere) {
  std::string why;
  ASSERT_TRUE(os::holdPrivateDirectory((data_.string() + "/").c_str(), &why)) << why;
  ASSERT_TRUE(os::replaceFileContent(file("quillmat.dpt").c_str(), "mine", 4, nullptr));
  EXPECT_EQ(readAll(data_ / "quillmat.dpt"), "mine");
  EXPECT_TRUE(os::heldDirectoryIntact(&why)) << why;

  struct Case {
    const char* what;
    std::function<void(const fs::path& planted)> change;  // `planted`: a directory open to all
    std::function<void()> undo;
  };
  const fs::path moved = root_ / "moved";
  const Case cases[] = {
      {"its path made a link to a directory open to all",
       [&](const fs::path& planted) {
         fs::rename(data_, moved);
         fs::create_directory_symlink(planted, data_);
       },
       [&] {
         fs::remove(data_);
         fs::rename(moved, data_);
       }},
      {"moved, another directory made in its place",
       [&](const fs::path&) {
         fs::rename(data_, moved);
         fs::create_directory(data_);
         fs::permissions(data_, fs::perms::owner_all);
       },
       [&] {
         fs::remove_all(data_);
         fs::rename(moved, data_);
       }},
      {"opened to others",
       [&](const fs::path&) { fs::permissions(data_, fs::perms::all); },
       [&] { fs::permissions(data_, fs::perms::owner_all); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path planted = root_ / "planted";
    fs::create_directory(planted);
    fs::permissions(planted, fs::perms::all);
    std::ofstream(planted / "quillmat.dpt") << "planted";
    std::ofstream(planted / "noname.qmd") << "planted";
    c.change(planted);

    EXPECT_FALSE(os::heldDirectoryIntact(&why));
    EXPECT_FALSE(why.empty());
    EXPECT_FALSE(os::replaceFileContent(file("quillmat.dpt").c_str(), "ours", 4, nullptr));
    EXPECT_FALSE(os::replaceFileContent(file("new.txt").c_str(), "ours", 4, nullptr));
    os::ReplacementFile replacement;
    EXPECT_EQ(os::beginReplacement(file("noname.qmd").c_str(), &replacement, nullptr),
              os::BeginResult::kRefused);
    // Nor is a file there rewritten in place, or made.
    EXPECT_EQ(os::openFile(file("noname.qmd").c_str(), os::OpenMode::kUpdate), nullptr);
    EXPECT_EQ(os::openFile(file("made.txt").c_str(), os::OpenMode::kCreatePrivate), nullptr);
    EXPECT_FALSE(os::renameFile(file("noname.qmd").c_str(), file("noname.qmd.bad").c_str()));
    EXPECT_EQ(readAll(planted / "quillmat.dpt"), "planted");
    EXPECT_EQ(readAll(planted / "noname.qmd"), "planted");
    EXPECT_FALSE(fs::exists(planted / "new.txt"));
    EXPECT_FALSE(fs::exists(planted / "made.txt"));

    c.undo();
    fs::remove_all(planted);
    EXPECT_TRUE(os::heldDirectoryIntact(&why)) << why;
    EXPECT_TRUE(os::replaceFileContent(file("quillmat.dpt").c_str(), "back", 4, nullptr));
    EXPECT_EQ(readAll(data_ / "quillmat.dpt"), "back");
  }
  // A file elsewhere is none of the held directory's business.
  EXPECT_TRUE(os::replaceFileContent((root_ / "elsewhere.txt").c_str(), "free", 4, nullptr));
}

// Relative names, which the program uses when the directory's path is too long, resolve in
// the current directory, the one held.
TEST_F(HeldDirectory, RelativeNamesAreInTheDirectoryHeldWhileItIsCurrent) {
  char saved[4096];
  ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
  std::string why;
  ASSERT_TRUE(os::holdPrivateDirectory(data_.c_str(), &why)) << why;
  ASSERT_EQ(chdir(data_.c_str()), 0);
  EXPECT_TRUE(os::replaceFileContent("quillmat.opt", "opts", 4, nullptr));
  fs::permissions(data_, fs::perms::all);
  EXPECT_FALSE(os::replaceFileContent("quillmat.opt", "more", 4, nullptr));
  fs::permissions(data_, fs::perms::owner_all);
  ASSERT_EQ(chdir(saved), 0);
  EXPECT_EQ(readAll(data_ / "quillmat.opt"), "opts");
}

TEST_F(HeldDirectory, OnlyAPrivateDirectoryIsHeld) {
  std::string why;
  fs::permissions(data_, fs::perms::all);
  EXPECT_FALSE(os::holdPrivateDirectory(data_.c_str(), &why));
  EXPECT_NE(why.find("others may write"), std::string::npos) << why;
  EXPECT_FALSE(os::holdPrivateDirectory((root_ / "none").c_str(), &why));
  EXPECT_NE(why.find("cannot be read"), std::string::npos) << why;
}

}  // namespace
