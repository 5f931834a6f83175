#include "settings/file_dialog.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/platform_state.h"
#include "settings/settings_state.h"
#include "tests/settings/dialog_fixture.h"

namespace qm::test {
namespace {

namespace ids = file_ids;
using Texts = std::vector<std::string>;
constexpr const char* kDialog = "FOPEN_BOX";

class SettingsFileDialog : public SettingsDialogTest {
 protected:
  void SetUp() override {
    SettingsDialogTest::SetUp();
    top = currentDirectory();
    for (const char* name : {"a.qmd", "b.QMD", "c.txt", "notes"}) writeText(file(name), "x");
    ASSERT_EQ(mkdir(file("sub").c_str(), 0700), 0);
    ASSERT_EQ(mkdir(file("sub/deeper").c_str(), 0700), 0);
    writeText(file("sub/d.qmd"), "x");
  }
  // Runs the dialog from `start` with `actions` and returns its result; `path` receives the
  // buffer afterwards.
  int16_t run(const std::string& start, Actions actions, std::string* path = nullptr) {
    char buffer[kFileDialogPathSize] = {};
    start.copy(buffer, kFileDialogPathSize - 1);
    act(kDialog, std::move(actions));
    int16_t result = runFileDialog(buffer);
    if (path != nullptr) *path = buffer;
    return result;
  }
  Texts files() { return controlItems(kDialog, ids::kFiles); }
  Texts directories() { return controlItems(kDialog, ids::kDirectories); }
  std::string nameField() { return controlText(kDialog, ids::kName); }
  std::string top;
};

TEST_F(SettingsFileDialog, StartsFromThePathHandedIn) {
  struct Case {
    const char* name;
    std::string start;
    std::string pattern;
    Texts files;
    std::string directory;   // relative to the test's directory
  };
  const Case cases[] = {
      {"extension only", ".QMD", "*.QMD", {"a.qmd", "b.QMD"}, ""},
      {"empty", "", "*.*", {"a.qmd", "b.QMD", "c.txt", "notes"}, ""},
      {"full path", "sub/old.qmd", "*.qmd", {"d.qmd"}, "/sub"},
      {"name without extension", "notes", "*.*", {"a.qmd", "b.QMD", "c.txt", "notes"}, ""},
      {"directory that has gone", "gone/old.qmd", "*.qmd", {"a.qmd", "b.QMD"}, ""},
      {"directory that has gone, no extension", "gone/old", "*.*",
       {"a.qmd", "b.QMD", "c.txt", "notes"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(chdir(top.c_str()), 0);
    std::string path;
    EXPECT_EQ(run(c.start, {}, &path), kFileCancelled);
    EXPECT_EQ(path, c.start) << "a cancelled run leaves the path alone";
    EXPECT_EQ(nameField(), c.pattern);
    EXPECT_EQ(files(), c.files);
    EXPECT_EQ(controlText(kDialog, ids::kDirectory), top + c.directory);
    EXPECT_EQ(currentDirectory(), top + c.directory);
  }
  EXPECT_EQ(directories(), (Texts{"[..]", "[sub]"}));
}

TEST_F(SettingsFileDialog, OkOutcomes) {
  struct Case {
    const char* name;
    Actions actions;
    int16_t result;
    std::string path;        // relative to the test's directory; empty: unchanged
    int beeps;
    std::string pattern;     // the name field when the dialog closed
    Texts files;
  };
  const Case cases[] = {
      {"new name", {setText(ids::kName, "new.qmd"), click(ids::kOk)}, kFileNew, "/new.qmd", 0,
       "new.qmd", {"a.qmd", "b.QMD"}},
      {"new name with blanks around", {setText(ids::kName, "  new.qmd "), click(ids::kOk)},
       kFileNew, "/new.qmd", 0, "  new.qmd ", {"a.qmd", "b.QMD"}},
      {"existing file typed", {setText(ids::kName, "c.txt"), click(ids::kOk)}, kFileExisting,
       "/c.txt", 0, "c.txt", {"a.qmd", "b.QMD"}},
      {"existing file double-clicked", {doubleClick(ids::kFiles, "b.QMD")}, kFileExisting,
       "/b.QMD", 0, "b.QMD", {"a.qmd", "b.QMD"}},
      {"file selected, then OK", {select(ids::kFiles, "a.qmd"), click(ids::kOk)}, kFileExisting,
       "/a.qmd", 0, "a.qmd", {"a.qmd", "b.QMD"}},
      {"name in a subdirectory", {setText(ids::kName, "sub/e.qmd"), click(ids::kOk)}, kFileNew,
       "/sub/e.qmd", 0, "e.qmd", {"a.qmd", "b.QMD"}},
      {"another pattern", {setText(ids::kName, "*.txt"), click(ids::kOk)}, kFileCancelled, "", 0,
       "*.txt", {"c.txt"}},
      {"pattern that lists nothing", {setText(ids::kName, "*.zzz"), click(ids::kOk)},
       kFileCancelled, "", 1, "*.zzz", {"a.qmd", "b.QMD"}},
      {"subdirectory keeps the pattern", {setText(ids::kName, "sub"), click(ids::kOk)},
       kFileCancelled, "", 0, "*.QMD", {"d.qmd"}},
      {"empty subdirectory", {setText(ids::kName, "sub/deeper"), click(ids::kOk)},
       kFileCancelled, "", 0, "*.QMD", {}},
      {"missing directory", {setText(ids::kName, "nowhere/x.qmd"), click(ids::kOk)},
       kFileCancelled, "", 1, "nowhere/x.qmd", {"a.qmd", "b.QMD"}},
      {"pattern in a missing directory", {setText(ids::kName, "nowhere/*.qmd"), click(ids::kOk)},
       kFileCancelled, "", 1, "nowhere/*.qmd", {"a.qmd", "b.QMD"}},
      {"directory double-clicked", {doubleClick(ids::kDirectories, "[sub]")}, kFileCancelled, "",
       0, "*.QMD", {"d.qmd"}},
      {"directory selected", {select(ids::kDirectories, "[sub]")}, kFileCancelled, "", 0,
       "sub/*.QMD", {"a.qmd", "b.QMD"}},
      {"Cancel", {setText(ids::kName, "new.qmd"), click(ids::kCancel)}, kFileCancelled, "", 0,
       "new.qmd", {"a.qmd", "b.QMD"}},
      {"into a subdirectory, then a new name",
       {doubleClick(ids::kDirectories, "[sub]"), setText(ids::kName, "f.qmd"), click(ids::kOk)},
       kFileNew, "/sub/f.qmd", 0, "f.qmd", {"d.qmd"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(chdir(top.c_str()), 0);
    int beepsBefore = desktop().beeps();
    std::string path;
    EXPECT_EQ(run(".QMD", c.actions, &path), c.result);
    EXPECT_EQ(path, c.path.empty() ? ".QMD" : top + c.path);
    EXPECT_EQ(desktop().beeps() - beepsBefore, c.beeps);
    EXPECT_EQ(nameField(), c.pattern);
    EXPECT_EQ(files(), c.files);
    EXPECT_TRUE(desktop().notes().empty()) << desktop().notes().front();
    desktop().clearRecords();
  }
}

// Save As from a dictionary whose directory has gone: the new name is put behind the real
// current directory, never behind an empty one.
TEST_F(SettingsFileDialog, ANewNameFromAGoneDirectory) {
  setFileDialogCaption("Save As:");
  std::string path;
  EXPECT_EQ(run("gone/old.qmd", {setText(ids::kName, "new.qmd"), click(ids::kOk)}, &path),
            kFileNew);
  EXPECT_EQ(path, top + "/new.qmd");
}

TEST_F(SettingsFileDialog, TheParentIsOneDoubleClickAway) {
  ASSERT_EQ(chdir(file("sub").c_str()), 0);
  std::string path;
  EXPECT_EQ(run(".QMD", {doubleClick(ids::kDirectories, "[..]"), doubleClick(ids::kFiles, "a.qmd")},
                &path),
            kFileExisting);
  EXPECT_EQ(path, top + "/a.qmd");
  EXPECT_TRUE(desktop().notes().empty()) << desktop().notes().front();
}

TEST_F(SettingsFileDialog, ThePatternStaysWhileTheDialogIsOpen) {
  // After a new pattern, a subdirectory is listed with that pattern.
  EXPECT_EQ(run(".QMD", {setText(ids::kName, "*.txt"), click(ids::kOk), setText(ids::kName, "sub"),
                         click(ids::kOk)}),
            kFileCancelled);
  EXPECT_EQ(nameField(), "*.txt");
  EXPECT_EQ(settingsState.fileDialogPattern, std::string("*.txt"));
}

TEST_F(SettingsFileDialog, CaptionServesOneRun) {
  setFileDialogCaption("Save As:");
  run(".QMD", {});
  EXPECT_EQ(lastRun(kDialog).caption, "Save As:");
  run(".QMD", {});
  EXPECT_EQ(lastRun(kDialog).caption, "");

  setFileDialogCaption("A caption that goes on well past the room it has");
  run(".QMD", {});
  EXPECT_EQ(lastRun(kDialog).caption, std::string("A caption that goes on well past the room it has").substr(0, 38));
}

// A chosen path must fit in 80 characters; a longer one would be cut to some other file.
TEST_F(SettingsFileDialog, APathLongerThan80IsRefusedWithABeep) {
  std::string deep = top;
  while (deep.size() < 70) {
    deep += "/dddddddddd";
    ASSERT_EQ(mkdir(deep.c_str(), 0700), 0);
  }
  ASSERT_EQ(chdir(deep.c_str()), 0);
  const std::string fits(80 - deep.size() - 1, 'f');   // directory + "/" + name = 80
  std::string path;
  EXPECT_EQ(run("", {setText(ids::kName, fits + "x"), click(ids::kOk)}, &path), kFileCancelled);
  EXPECT_EQ(path, "");
  EXPECT_EQ(desktop().beeps(), 1);
  EXPECT_EQ(lastRun(kDialog).result, 0) << "the dialog stays open until cancelled";

  EXPECT_EQ(run("", {setText(ids::kName, fits), click(ids::kOk)}, &path), kFileNew);
  EXPECT_EQ(path, deep + "/" + fits);
  EXPECT_EQ(path.size(), 80u);
}

TEST_F(SettingsFileDialog, ADialogThatCannotBeCreated) {
  platform::faultSwitches().dialogBox = true;
  std::string path;
  EXPECT_EQ(run(".QMD", {}, &path), kFileCancelled);
  EXPECT_EQ(path, ".QMD");
}

}  // namespace
}  // namespace qm::test
