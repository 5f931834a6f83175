// The data files as another program or a crash may leave them: links to files that are not
// ours, endless files, dictionaries that cannot be read whole, fresh files of a save that
// never finished. The program starts, keeps what the user has, and says what it refused.
#include <gtest/gtest.h>

#include <sys/stat.h>
#ifndef _WIN32
#include <sys/sysmacros.h>
#endif
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "assist/app_list.h"
#include "assist/assist_state.h"
#include "engine/dictionary_buffer.h"
#include "engine/engine_state.h"
#include "engine/prefix_matcher.h"
#include "platform/platform.h"
#include "platform/sim/sim_desktop.h"
#include "resources/program_resources.h"
#include "shell/program_reset.h"
#include "shell/shell_state.h"
#include "shell/win_main.h"
#include "tests/shell/data_file_bytes.h"
#include "tests/shell/program_directory_fixture.h"

namespace qm {
namespace {

using platform::sim::desktop;
using test::dictionaryFile;
using test::readAll;
using test::writeAll;
namespace fs = std::filesystem;

class DataFiles : public test::ProgramDirectoryTest {
 protected:
  DataFiles() : ProgramDirectoryTest("qm_data_files_") {}

  // A fresh data directory beside a file of the user's that is not ours.
  void fresh() {
    for (const auto& entry : fs::directory_iterator(root_)) fs::remove_all(entry.path());
    dir_ = root_ / "data";
    fs::create_directories(dir_);
    ASSERT_EQ(chdir(dir_.string().c_str()), 0);
    writeAll(notes(), kNotes);
  }
  fs::path notes() const { return root_ / "notes.txt"; }

  // Runs the program; it learns `word` (when given), then is closed, ending with `status`
  // (1: a file of the shutdown save could not be saved).
  void run(const char* word = "zucchinis", int status = 0) {
    desktop().reset();
    desktop().setProgramDirectory(dir_.string());
    resetProgramState();
    bool done = false;
    desktop().setIdleHandler([&] {
      if (!done && word != nullptr && engineState.mainWordList != nullptr) {
        PrefixMatcher matcher;
        reset(&matcher);
        insertWord(engineState.mainWordList, word, &matcher);
      }
      done = true;
      return false;
    });
    EXPECT_EQ(platform::runTask(WinMain, programResources(), platform::SW_SHOWNORMAL), status);
  }

  std::vector<std::string> messages() {
    std::vector<std::string> texts;
    for (const auto& box : desktop().messageBoxes()) texts.push_back(box.text);
    return texts;
  }

  const std::string kNotes = std::string(200, 'n');
  fs::path dir_;
};

TEST_F(DataFiles, ADictionaryThatCannotBeReadWholeIsKeptBeside) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string savedText;  // the new noname.qmd's text
  };
  std::string random;
  for (int i = 0; i < 300; ++i) random += static_cast<char>((i * 7919 + 13) & 0xFF);
  const Case cases[] = {
      {"empty", "", "\nzucchinis"},
      {"1 byte", "x", "\nzucchinis"},
      {"37 bytes", std::string(37, 'a'), "\nzucchinis"},
      {"random bytes", random, "\nzucchinis"},
      {"shorter than its header says", dictionaryFile("\napple\nbana", 40),
       "\napple\nbana\nzucchinis"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    writeAll(dir_ / "noname.qmd", c.bytes);
    run();
    EXPECT_TRUE(readAll(dir_ / "noname.qmd.bad") == c.bytes);
    EXPECT_TRUE(readAll(dir_ / "noname.qmd") == dictionaryFile(c.savedText));
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0], "The dictionary " + (dir_ / "noname.qmd").string() +
                                 " could not be read whole.\r\nIt is kept as noname.qmd.bad");
    // The next start finds a whole dictionary and says nothing.
    run(nullptr);
    EXPECT_TRUE(messages().empty());
  }
}

TEST_F(DataFiles, LinksAreFollowedOnlyToFilesOfOurs) {
  struct Case {
    const char* what;
    std::function<void(const fs::path& dir, const fs::path& notes)> arrange;
    std::vector<std::string> told;  // message beginnings
  };
  const Case cases[] = {
      {"quillmat.dpt to another file of the user's",
       [](const fs::path& dir, const fs::path& notes) {
         fs::create_symlink(notes, dir / "quillmat.dpt");
       },
       {"Cannot write file"}},
      {"noname.qmd to another file of the user's",
       [](const fs::path& dir, const fs::path& notes) {
         fs::create_symlink(notes, dir / "noname.qmd");
       },
       {"The dictionary"}},
      {"noname.qmd a link that leads nowhere",
       [](const fs::path& dir, const fs::path& notes) {
         fs::create_symlink(notes.parent_path() / "made.qmd", dir / "noname.qmd");
       },
       {"The dictionary"}},
      {"quillmat.hap and quillmat.opt to an endless file",
       [](const fs::path& dir, const fs::path&) {
         fs::create_symlink("/dev/zero", dir / "quillmat.hap");
         fs::create_symlink("/dev/zero", dir / "quillmat.opt");
       },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    c.arrange(dir_, notes());
    const bool unsaved = !c.told.empty() && c.told[0] == std::string("Cannot write file");
    run("zucchinis", unsaved ? 1 : 0);
    EXPECT_EQ(readAll(notes()), kNotes);
    EXPECT_FALSE(fs::exists(root_ / "made.qmd"));
    EXPECT_FALSE(fs::exists(dir_ / kNotes.substr(0, 80)));
    std::vector<std::string> told = messages();
    ASSERT_EQ(told.size(), c.told.size());
    for (size_t i = 0; i < told.size(); ++i) EXPECT_EQ(told[i].rfind(c.told[i], 0), 0u) << told[i];
    EXPECT_EQ(assistState.appList.appCount, 0);
  }
}

TEST_F(DataFiles, FreshFilesOfASaveThatNeverFinishedAreRemoved) {
  fresh();
  const char* stale[] = {".noname.qmd.Ab3dE9", ".quillmat.dpt.x1Y2z3", ".quillmat.opt.QQQQQQ",
                         ".quillmat.hap.000000"};
  const char* kept[] = {".noname.qmd.bak", "noname.qmd.Ab3dE9", ".other.txt.Ab3dE9"};
  for (const char* name : stale) writeAll(dir_ / name, "half");
  for (const char* name : kept) writeAll(dir_ / name, "mine");
  run();
  for (const char* name : stale) EXPECT_FALSE(fs::exists(dir_ / name)) << name;
  for (const char* name : kept) EXPECT_EQ(readAll(dir_ / name), "mine") << name;
  struct stat st;
  for (const char* name : {"noname.qmd", "quillmat.dpt"}) {
    ASSERT_EQ(stat((dir_ / name).string().c_str(), &st), 0) << name;
    EXPECT_EQ(st.st_mode & 0777, 0600u) << name;
  }
}

// The end of the session: a failed save is said on standard error, and no box waits.
TEST_F(DataFiles, AtTheEndOfTheSessionFailuresGoToStandardError) {
  fresh();
  fs::create_symlink(notes(), dir_ / "quillmat.dpt");
  desktop().reset();
  desktop().setProgramDirectory(dir_.string());
  resetProgramState();
  desktop().endSession(true);
  testing::internal::CaptureStderr();
  // The program ends with the session, inside its wait: its exit status is the system's.
  EXPECT_EQ(desktop().runProgram(WinMain, programResources(), platform::SW_SHOWNORMAL), 0);
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(messages().empty());
  EXPECT_EQ(said, "quillmate: Cannot write file " + (dir_ / "quillmat.dpt").string() + "\n");
}

}  // namespace
}  // namespace qm

namespace qm {
namespace {

#ifndef _WIN32  // pipes and devices in the file system are POSIX's
// A dictionary path that names no regular file (a pipe, a device; through a link too) is
// neither read nor moved aside nor replaced: from quillmat.dpt the default dictionary is
// taken instead; as the default dictionary itself it is kept from every save.
TEST_F(DataFiles, ADictionaryThatIsNoRegularFileIsNeverSetAsideNorReplaced) {
  struct Case {
    const char* what;
    bool device;       // a character device (made by root only), else a pipe
    bool asDefault;    // noname.qmd is a link to it, rather than quillmat.dpt naming it
  };
  const Case cases[] = {
      {"quillmat.dpt names a pipe", false, false},
      {"quillmat.dpt names a character device", true, false},
      {"noname.qmd links to a pipe", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    const fs::path special = root_ / "special";
    if (c.device) {
      if (geteuid() != 0) continue;  // only root makes devices
      ASSERT_EQ(mknod(special.c_str(), S_IFCHR | 0600, makedev(1, 5)), 0);  // as /dev/zero
    } else {
      ASSERT_EQ(mkfifo(special.c_str(), 0600), 0);
    }
    if (c.asDefault) {
      fs::create_symlink(special, dir_ / "noname.qmd");
    } else {
      std::string pathFile(81, '\0');
      pathFile.replace(0, special.string().size(), special.string());
      writeAll(dir_ / "quillmat.dpt", pathFile);
    }
    run("zucchinis", c.asDefault ? 1 : 0);
    EXPECT_EQ(fs::status(special).type(),
              c.device ? fs::file_type::character : fs::file_type::fifo);
    EXPECT_FALSE(fs::exists(root_ / "special.bad"));
    std::vector<std::string> told = messages();
    ASSERT_FALSE(told.empty());
    const std::string shown = (c.asDefault ? dir_ / "noname.qmd" : special).string();
    EXPECT_EQ(told[0], "The dictionary " + shown + " is not a regular file.\r\n" +
                           (c.asDefault ? "It is neither read nor saved."
                                        : "The default dictionary is used instead."));
    if (c.asDefault) {
      EXPECT_TRUE(fs::is_symlink(dir_ / "noname.qmd"));
      ASSERT_EQ(told.size(), 2u);
      EXPECT_EQ(told[1].rfind("Cannot write file ", 0), 0u) << told[1];
    } else {
      EXPECT_EQ(told.size(), 1u);
      EXPECT_NE(readAll(dir_ / "noname.qmd").find("\nzucchinis"), std::string::npos);
      EXPECT_EQ(readAll(dir_ / "quillmat.dpt").rfind((dir_ / "noname.qmd").string() + '\0', 0), 0u);
    }
  }
}
#endif

}  // namespace
}  // namespace qm
