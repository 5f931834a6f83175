// Tests of the status text the main window paints.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "assist/app_list.h"
#include "shell/status_text.h"

namespace qm {
namespace {

AppList listOf(std::initializer_list<const char*> titles) {
  AppList list;
  for (const char* title : titles) {
    AppEntry entry = {};
    std::strncpy(entry.title, title, kAppTitleLimit);
    entry.depth = 1;
    addEntry(&list, entry);
  }
  return list;
}

TEST(StatusText, ListsPathSelectionAndSetUpApplications) {
  struct Case {
    const char* path;
    const char* selected;
    std::initializer_list<const char*> apps;
    const char* expected;
  };
  const Case cases[] = {
      {"/qm/noname.qmd", "", {},
       "/qm/noname.qmd\r\nQuillmate   is assisting applications:\r\n\r\n"},
      {"/qm/a.qmd", "Notepad - x.txt", {"Notepad", "Write"},
       "/qm/a.qmd\r\nQuillmate   is assisting applications:\r\nNotepad - x.txt\r\nNotepad  Write  "},
      {"", "", {"Edit"}, "\r\nQuillmate   is assisting applications:\r\n\r\nEdit  "},
  };
  for (const Case& c : cases) {
    AppList list = listOf(c.apps);
    char out[kStatusTextSize];
    buildStatusText(out, sizeof out, c.path, c.selected, &list);
    EXPECT_STREQ(out, c.expected);
  }
}

TEST(StatusText, TheLongestTextFitsAndASmallBufferIsCutTerminated) {
  std::string path(80, 'p');
  std::string selected(98, 's');
  AppList list;
  for (int i = 0; i < kAppListCapacity; ++i) {
    AppEntry entry = {};
    std::memset(entry.title, 't', kAppTitleLimit);
    addEntry(&list, entry);
  }
  char out[kStatusTextSize];
  buildStatusText(out, sizeof out, path.c_str(), selected.c_str(), &list);
  EXPECT_EQ(std::strlen(out), kStatusTextSize - 1);

  char small[10];
  buildStatusText(small, sizeof small, path.c_str(), selected.c_str(), &list);
  EXPECT_EQ(std::string(small), std::string(9, 'p'));
}

}  // namespace
}  // namespace qm
