// What a save finds where the dictionary it loaded was: the same file, one another program
// rewrote, nothing, a file that is no dictionary any more, and symbolic links that lead to
// our own files or elsewhere.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>

#include "dictionary/dictionary_file.h"
#include "dictionary/loaded_dictionary.h"
#include "tests/dictionary/test_support.h"

namespace qm::test {
namespace {

using LoadedDictionaryTest = DictionaryTestBase;
namespace fs = std::filesystem;

bool setAsideFails = false;

// Stands for the shell's set-aside: the file goes to NAME.bad, and that is said.
bool setAsideForTest(const char* path) {
  if (setAsideFails) return false;
  std::string aside = std::string(path) + ".bad";
  if (std::rename(path, aside.c_str()) != 0) return false;
  shownMessages.push_back("set aside " + fs::path(path).filename().string());
  return true;
}

TEST_F(LoadedDictionaryTest, WhatASaveFindsOnDisk) {
  const std::string loadedText = "\napple\nbanana";
  const std::string ourText = "\napple\nbanana\ncherry";  // the list learned cherry
  const std::string changed = "The dictionary " + path("d.qmd") +
                              " changed on disk; its new words were kept";
  struct Case {
    const char* what;
    bool throughLink;                          // d.qmd is a link to real.qmd
    std::function<void(const std::string&)> meanwhile;  // what happens to the file (real
                                                       // path) between load and save
    int16_t result;
    std::string saved;                         // the file after the save ("" none)
    std::string asideAs;                       // what NAME.bad holds after it ("" none)
    std::vector<std::string> messages;
    bool rootOnly = false;
    bool notRoot = false;
  };
  const std::string text = "just some notes";
  const Case cases[] = {
      {"unchanged: today's save", false, [](const std::string&) {}, 0,
       newDictionaryFile(ourText), "", {}},
      {"written again with the same words", false,
       [&](const std::string& f) { writeFile(f, newDictionaryFile(loadedText)); }, 0,
       newDictionaryFile(ourText), "", {}},
      {"another writer removed banana and added damson", false,
       [&](const std::string& f) { writeFile(f, newDictionaryFile("\napple\ndamson")); }, 0,
       newDictionaryFile("\napple\ncherry\ndamson"), "", {changed}},
      {"deleted: saved as a new file", false, [](const std::string& f) { fs::remove(f); }, 0,
       newDictionaryFile(ourText), "", {}},
      {"no dictionary any more: set aside", false,
       [&](const std::string& f) { writeFile(f, text); }, 0, newDictionaryFile(ourText), text,
       {"set aside d.qmd"}},
      {"shorter than its header says: set aside", false,
       [&](const std::string& f) { writeFile(f, newDictionaryFile("\napple\nbanana\nfig").substr(0, 75)); },
       0, newDictionaryFile(ourText), newDictionaryFile("\napple\nbanana\nfig").substr(0, 75),
       {"set aside d.qmd"}},
      {"unreadable: set aside", false,
       [&](const std::string& f) { chmod(f.c_str(), 0); }, 0, newDictionaryFile(ourText),
       newDictionaryFile(loadedText), {"set aside d.qmd"}, false, true},
      {"through a link, another writer added damson: the target is merged", true,
       [&](const std::string& f) { writeFile(f, newDictionaryFile(loadedText + "\ndamson")); }, 0,
       newDictionaryFile(ourText + "\ndamson"), "", {changed}},
      {"through a link, the target no dictionary any more: the target is set aside", true,
       [&](const std::string& f) { writeFile(f, text); }, 0, newDictionaryFile(ourText), text,
       {"set aside real.qmd"}},
      {"a link that leads nowhere now: refused", true,
       [](const std::string& f) { fs::remove(f); }, 1, "", "",
       {"Cannot write file " + path("d.qmd")}},
      {"a link to a directory now: refused", true,
       [](const std::string& f) {
         fs::remove(f);
         fs::create_directory(f);
       },
       1, "", "", {"Cannot write file " + path("d.qmd")}},
      {"a link to another user's file now: refused", true,
       [](const std::string& f) { ASSERT_EQ(0, chown(f.c_str(), 65534, 65534)); }, 1,
       newDictionaryFile(loadedText), "", {"Cannot write file " + path("d.qmd")}, true},
  };
  LoadedDictionary* loaded = new LoadedDictionary{};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if ((c.rootOnly && geteuid() != 0) || (c.notRoot && geteuid() == 0)) continue;
    fs::remove_all(dir());
    fs::create_directory(dir());
    const std::string real = path(c.throughLink ? "real.qmd" : "d.qmd");
    writeFile(real, newDictionaryFile(loadedText));
    if (c.throughLink) {
      ASSERT_EQ(0, symlink("real.qmd", path("d.qmd").c_str()));
    }
    ListPtr list = makeList();
    ASSERT_EQ(0, loadDictionary(list.get(), path("d.qmd").c_str()));
    rememberDictionaryFile(loaded, path("d.qmd").c_str(), list.get());
    ASSERT_TRUE(setText(list.get(), ourText.data(), ourText.size()));
    c.meanwhile(real);
    shownMessages.clear();

    EXPECT_EQ(c.result, saveDictionaryKeepingOthers(list.get(), path("d.qmd").c_str(), loaded,
                                                    setAsideForTest));
    if (c.saved.empty()) {
      EXPECT_FALSE(fs::is_regular_file(real));
    } else {
      EXPECT_TRUE(readFile(real) == c.saved) << readFile(real);
    }
    if (fs::exists(real + ".bad")) chmod((real + ".bad").c_str(), 0600);  // to read it back
    if (c.asideAs.empty()) {
      EXPECT_FALSE(fs::exists(real + ".bad"));
    } else {
      EXPECT_TRUE(readFile(real + ".bad") == c.asideAs);
    }
    EXPECT_EQ(c.throughLink, fs::is_symlink(path("d.qmd")));
    EXPECT_EQ(c.messages, shownMessages);

    // Saved: the file as it is now is the base, and the next save without change is quiet.
    if (c.result == 0) {
      shownMessages.clear();
      EXPECT_EQ(0, saveDictionaryKeepingOthers(list.get(), path("d.qmd").c_str(), loaded,
                                               setAsideForTest));
      EXPECT_TRUE(readFile(real) == c.saved);
      EXPECT_TRUE(shownMessages.empty());
    }
  }
  delete loaded;
}

// A file that can be neither read whole nor moved is not saved over: its words stay.
TEST_F(LoadedDictionaryTest, WhatCannotBeSetAsideIsNotSavedOver) {
  writeFile(path("d.qmd"), newDictionaryFile("\napple"));
  ListPtr list = makeList();
  ASSERT_EQ(0, loadDictionary(list.get(), path("d.qmd").c_str()));
  LoadedDictionary* loaded = new LoadedDictionary{};
  rememberDictionaryFile(loaded, path("d.qmd").c_str(), list.get());
  writeFile(path("d.qmd"), "notes");
  setAsideFails = true;
  EXPECT_EQ(1, saveDictionaryKeepingOthers(list.get(), path("d.qmd").c_str(), loaded,
                                           setAsideForTest));
  setAsideFails = false;
  EXPECT_EQ("notes", readFile(path("d.qmd")));
  delete loaded;
}

// Nothing was there when the list was loaded; another program made the file since: its words
// are added to the list's, none taken away.
TEST_F(LoadedDictionaryTest, AFileMadeSinceTheStartIsMergedIn) {
  ListPtr list = makeList();
  LoadedDictionary* loaded = new LoadedDictionary{};
  rememberDictionaryFile(loaded, path("d.qmd").c_str(), list.get());
  ASSERT_TRUE(setText(list.get(), "\nlearned", 8));
  writeFile(path("d.qmd"), newDictionaryFile("\nadded\nzebra"));
  EXPECT_EQ(0, saveDictionaryKeepingOthers(list.get(), path("d.qmd").c_str(), loaded,
                                           setAsideForTest));
  EXPECT_EQ(newDictionaryFile("\nadded\nlearned\nzebra"), readFile(path("d.qmd")));
  EXPECT_EQ(1u, shownMessages.size());
  delete loaded;
}

}  // namespace
}  // namespace qm::test
