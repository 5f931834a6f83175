// The shipped windowsh.qmd is copied into the data directory once, from beside the program
// or from the installed layout, and never over the user's copy.
#include <gtest/gtest.h>

#include "programs/quillmate/shipped_dictionary.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using qm::installShippedDictionary;

class ShippedDictionary : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "qm-shipped-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root = pattern;
  }
  void TearDown() override {
    std::error_code error;
    std::filesystem::remove_all(root, error);
    ASSERT_FALSE(error) << error.message();
  }
  static bool isDirectory(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
  }
  static std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::string root;
};

TEST_F(ShippedDictionary, TheShippedDictionaryIsCopiedOnceAndNeverOverwritten) {
  std::string bin = root + "/bin/", data = root + "/data/";
  ASSERT_EQ(mkdir(bin.c_str(), 0700), 0);
  ASSERT_EQ(mkdir(data.c_str(), 0700), 0);
  EXPECT_FALSE(installShippedDictionary(data, bin + "quillmate")) << "nothing to copy yet";
  std::ofstream(bin + "windowsh.qmd") << "shipped words";
  ASSERT_TRUE(installShippedDictionary(data, bin + "quillmate"));
  EXPECT_EQ(contents(data + "windowsh.qmd"), "shipped words");
  // The user's copy stays as it is, even when the shipped one changes.
  std::ofstream(data + "windowsh.qmd") << "edited by the user";
  std::ofstream(bin + "windowsh.qmd") << "a newer shipped list";
  ASSERT_TRUE(installShippedDictionary(data, bin + "quillmate"));
  EXPECT_EQ(contents(data + "windowsh.qmd"), "edited by the user");
  EXPECT_FALSE(isDirectory(data + "windowsh.qmd.part"));
  EXPECT_EQ(access((data + "windowsh.qmd.part").c_str(), F_OK), -1) << "no partial file left";
}

TEST_F(ShippedDictionary, TheInstalledLayoutIsFoundToo) {
  std::string share = root + "/share/quillmate/", bin = root + "/bin/", data = root + "/data/";
  for (const std::string& directory : {share, bin, data})
    ASSERT_TRUE(std::filesystem::create_directories(directory));
  std::ofstream(share + "windowsh.qmd") << "from share";
  ASSERT_TRUE(installShippedDictionary(data, bin + "quillmate"));
  EXPECT_EQ(contents(data + "windowsh.qmd"), "from share");
}

}  // namespace
