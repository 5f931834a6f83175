// The shutdown save under every fault the file system can give it: each counted operation of
// its replacements (os/fault_injection.h) is failed in turn, once and from there on, and after
// each run the dictionary and every data file are whole (old or new, nothing torn, no fresh
// file left behind), the user was told, and the program ended with exit status 1.
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "assist/program_context.h"
#include "engine/dictionary_buffer.h"
#include "engine/engine_state.h"
#include "engine/prefix_matcher.h"
#include "os/fault_injection.h"
#include "platform/platform.h"
#include "platform/sim/sim_desktop.h"
#include "resources/program_resources.h"
#include "shell/program_reset.h"
#include "shell/win_main.h"
#include "tests/shell/data_file_bytes.h"

namespace qm {
namespace {

using platform::sim::desktop;
using test::dictionaryFile;
using test::readAll;
using test::writeAll;
namespace fs = std::filesystem;

class ShutdownFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    char buffer[PATH_MAX];
    saved_ = getcwd(buffer, sizeof buffer) != nullptr ? buffer : "";
    dir_ = fs::temp_directory_path() / ("qm_shutdown_faults_" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    dir_ = fs::canonical(dir_);
    ASSERT_EQ(chdir(dir_.string().c_str()), 0);
  }
  void TearDown() override {
    os::injectFileFault(0, false);
    desktop().setIdleHandler(nullptr);
    desktop().reset();
    resetProgramState();
    if (!saved_.empty()) {
      EXPECT_EQ(chdir(saved_.c_str()), 0);
    }
    fs::remove_all(dir_);
  }

  fs::path dir_;
  std::string saved_;
};

TEST_F(ShutdownFaults, NoFaultOfTheSaveLeavesAFileTornAndEveryOneIsSaid) {
  // A list long enough that its file takes several writes.
  std::string oldText;
  for (int i = 0; oldText.size() < 30000; ++i) oldText += "\nword" + std::to_string(100000 + i);
  const std::string oldDictionary = dictionaryFile(oldText);
  const std::string newDictionary = dictionaryFile(oldText + "\nzucchinis");
  std::string oldPathFile(81, '\0');
  std::string dictionaryPath = (dir_ / "noname.qmd").string();
  oldPathFile.replace(0, dictionaryPath.size(), dictionaryPath);
  oldPathFile[79] = 'x';  // bytes after the NUL travel along unchanged
  std::string options(20, '\0');
  options[2] = options[4] = 1;  // auto reload and auto save on
  const std::string apps = std::string("Editor") + std::string(20, '\0');

  int pointsSwept = 0;
  for (bool persistent : {false, true}) {
    for (int nth = 1;; ++nth) {
      SCOPED_TRACE(std::string(persistent ? "from operation " : "operation ") +
                   std::to_string(nth));
      for (const auto& entry : fs::directory_iterator(dir_)) fs::remove(entry.path());
      writeAll(dir_ / "noname.qmd", oldDictionary);
      writeAll(dir_ / "quillmat.dpt", oldPathFile);
      writeAll(dir_ / "quillmat.opt", options);
      writeAll(dir_ / "quillmat.hap", apps);
      desktop().reset();
      desktop().setProgramDirectory(dir_.string());
      resetProgramState();
      bool learned = false;
      desktop().setIdleHandler([&] {
        if (!learned && engineState.mainWordList != nullptr) {
          PrefixMatcher matcher;
          reset(&matcher);
          insertWord(engineState.mainWordList, "zucchinis", &matcher);
          learned = true;
          os::injectFileFault(nth, persistent);  // the program closes now: the save comes
        }
        return false;
      });
      const int status = platform::runTask(WinMain, programResources(), platform::SW_SHOWNORMAL);
      const int counted = os::countedFileOperations();
      os::injectFileFault(0, false);
      ASSERT_TRUE(learned);

      std::string dictionary = readAll(dir_ / "noname.qmd");
      EXPECT_TRUE(dictionary == oldDictionary || dictionary == newDictionary)
          << "a dictionary of " << dictionary.size() << " bytes";
      EXPECT_EQ(readAll(dir_ / "quillmat.dpt"), oldPathFile);
      EXPECT_EQ(readAll(dir_ / "quillmat.opt"), options);
      EXPECT_EQ(readAll(dir_ / "quillmat.hap"), apps);
      int names = 0;
      for (const auto& entry : fs::directory_iterator(dir_)) {
        ++names;
        (void)entry;
      }
      EXPECT_EQ(names, 4) << "a fresh file was left behind";

      bool told = false;
      for (const auto& box : desktop().messageBoxes())
        told = told || box.text.rfind("Cannot write file ", 0) == 0;
      if (counted < nth) {  // every operation went through: nothing was failed
        EXPECT_TRUE(dictionary == newDictionary);
        EXPECT_FALSE(told);
        EXPECT_EQ(status, 0);
        break;
      }
      EXPECT_TRUE(told) << "the failure was not said; " << desktop().messageBoxes().size()
                        << " boxes, dictionary " << (dictionary == newDictionary ? "new" : "old");
      EXPECT_EQ(status, 1) << "a failed save ended as a success";
      ++pointsSwept;
    }
  }
  EXPECT_GE(pointsSwept, 2 * 8) << "making, writes, sync, attributes, close, rename, sync";
}

}  // namespace
}  // namespace qm
