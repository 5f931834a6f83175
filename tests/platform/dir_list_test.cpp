// Directory lists of the file dialog over a real temporary directory tree: what DlgDirList
// returns, lists, makes current and leaves in the pattern, and what DlgDirSelect gives back.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>

#include "os/file_system.h"
#include "tests/platform/platform_fixture.h"

namespace platform::test {
namespace {

constexpr DialogItemTemplate kItems[] = {
    {301, ControlClass::Edit, WS_BORDER, "", 0, 0, 90, 12},
    {302, ControlClass::Static, SS_LEFT, "", 0, 14, 90, 8},
    {303, ControlClass::ListBox, LBS_SORT | LBS_NOTIFY, "", 0, 24, 60, 80},
    {304, ControlClass::ListBox, LBS_SORT | LBS_NOTIFY, "", 70, 24, 60, 80},
};
constexpr DialogTemplate kDialogs[] = {
    {"DIRS", WS_POPUP | WS_CAPTION, 0, 0, 140, 110, "", nullptr, 0, kItems, 4},
};
constexpr ResourceSet kResources = {nullptr, 0, kDialogs, 1, nullptr, 0};
constexpr UINT kDirectories = DDL_EXCLUSIVE | DDL_DRIVES | DDL_DIRECTORY;   // 0xC010

// Initialises nothing; Escape ends the dialog with 0.
BOOL quietProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_COMMAND && commandId(wParam) == IDCANCEL) EndDialog(dialog, 0);
  return message == WM_INITDIALOG || message == WM_COMMAND;
}

std::string cwd() {
  char buffer[4096];
  return getcwd(buffer, sizeof buffer) ? buffer : "";
}

std::vector<std::string> items(HWND dialog, int id) {
  std::vector<std::string> out;
  HWND list = GetDlgItem(dialog, id);
  for (int i = 0; const char* item = listItem(list, i); ++i) out.push_back(item);
  return out;
}

void touch(const std::string& path) {
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) std::fclose(f);
}

class PlatformDirList : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    setProgramResources(&kResources);
    std::string pattern = (std::filesystem::temp_directory_path() / "qm-dirlist-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    for (const char* name : {"noname.qmd", "Other.QMD", "notes.txt", "README"}) touch(root_ + "/" + name);
    mkdir((root_ + "/sub").c_str(), 0700);
    mkdir((root_ + "/.cache").c_str(), 0700);
    touch(root_ + "/sub/inner.qmd");
    ASSERT_EQ(chdir(root_.c_str()), 0);
  }
  void TearDown() override {
    PlatformTest::TearDown();
    std::error_code error;
    std::filesystem::remove_all(root_, error);
    if (error) ADD_FAILURE() << "removing " << root_ << ": " << error.message();
  }
  // Runs `body` inside an open dialog.
  void inDialog(std::function<void(HWND)> body) {
    sim.actInDialog("DIRS", {sim::DialogAction{sim::DialogAction::Call, 0, "", std::move(body)}});
    DialogBox(0, "DIRS", 0, quietProc);
  }
  std::string root_;
};

TEST_F(PlatformDirList, OutcomesOfPatterns) {
  struct Case {
    const char* pathPattern;
    UINT attributes;
    int result;
    const char* patternAfter;      // what DlgDirList leaves in the pattern
    const char* directoryAfter;  // relative to the root
    std::vector<std::string> listed;
  };
  // The cases run in order in one dialog: each starts where the one before left.
  const Case cases[] = {
      {"*.QMD", 0, 1, "*.QMD", "", {"noname.qmd", "Other.QMD"}},
      {"*.QMD", kDirectories, 1, "*.QMD", "", {"[..]", "[sub]"}},
      {"sub", 0, 1, "*.QMD", "/sub", {"inner.qmd"}},
      {"..\\*.txt", 0, 1, "*.txt", "", {"notes.txt"}},
      {"sub/", kDirectories, 1, "*.txt", "/sub", {"[..]"}},
      {"../*.*", 0, 1, "*.*", "", {"noname.qmd", "notes.txt", "Other.QMD", "README"}},
      {"README.*", 0, 1, "README.*", "", {"README"}},
      {"*.xyz", 0, 0, "*.xyz", "", {}},
      {"new.qmd", 0, 0, "new.qmd", "", {}},
      {"noname.qmd", 0, 0, "noname.qmd", "", {}},
      {"missing/*.qmd", 0, 0, "missing/*.qmd", "", {}},
  };
  inDialog([&](HWND dialog) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.pathPattern);
      char pattern[kMaxPath];
      std::strcpy(pattern, c.pathPattern);
      EXPECT_EQ(DlgDirList(dialog, pattern, 303, 302, c.attributes) != 0, c.result != 0);
      EXPECT_STREQ(pattern, c.patternAfter);
      EXPECT_EQ(cwd(), root_ + c.directoryAfter);
      EXPECT_EQ(items(dialog, 303), c.listed);
      if (c.result) {
        char shown[kMaxPath];
        GetDlgItemText(dialog, 302, shown, sizeof shown);
        EXPECT_EQ(shown, root_ + c.directoryAfter);
      }
    }
  });
}

TEST_F(PlatformDirList, DrivesEndTheDirectoryListAndSelectAsTheirLetter) {
  inDialog([](HWND dialog) {
    char pattern[kMaxPath] = "*.qmd";
    ASSERT_NE(DlgDirList(dialog, pattern, 304, 302, kDirectories), 0);
    std::vector<std::string> listed = items(dialog, 304);
    std::vector<std::string> drives;
    for (const std::string& entry : listed)
      if (entry.size() == 5 && entry.compare(0, 2, "[-") == 0) drives.push_back(entry);
    std::vector<std::string> expected;
    for (char letter : os::driveLetters()) expected.push_back(std::string("[-") + letter + "-]");
    EXPECT_EQ(drives, expected);
    if (expected.empty()) return;   // a system without drives
    ASSERT_TRUE(userSelect(GetDlgItem(dialog, 304), expected.front().c_str()));
    char buffer[kMaxPath];
    EXPECT_TRUE(DlgDirSelect(dialog, buffer, 304));
    EXPECT_EQ(buffer, expected.front().substr(2, 1) + ":");
  });
}

TEST_F(PlatformDirList, SelectGivesNamesAndDirectoriesReadyForAPattern) {
  inDialog([](HWND dialog) {
    char pattern[kMaxPath] = "*.qmd";
    DlgDirList(dialog, pattern, 304, 302, kDirectories);
    DlgDirList(dialog, pattern, 303, 302, 0);
    struct Case {
      int list;
      const char* entry;
      BOOL directory;
      const char* text;
    };
    const Case cases[] = {
        {304, "[sub]", TRUE, "sub/"},
        {304, "[..]", TRUE, "../"},
        {303, "Other.QMD", FALSE, "Other.QMD"},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.entry);
      ASSERT_TRUE(userSelect(GetDlgItem(dialog, c.list), c.entry));
      char buffer[kMaxPath];
      EXPECT_EQ(DlgDirSelect(dialog, buffer, c.list), c.directory);
      EXPECT_STREQ(buffer, c.text);
    }
    char small[4];
    EXPECT_FALSE(DlgDirSelectEx(dialog, small, sizeof small, 303));
    EXPECT_STREQ(small, "Oth");
  });
}

}  // namespace
}  // namespace platform::test
