// The names by which the start-up clean-up knows the fresh files of a save that never
// finished (anything else beside the data files is the user's and must stay), and the plan
// of failing file operations that the fault tests run on.
#include "os/fault_injection.h"
#include "os/replacement_parts.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ReplacementParts, OnlyTheFreshFilesOfASaveOfThatFileAreKnownAsSuch) {
  struct Case {
    const char* entry;
    bool fresh;           // names compared with case
    bool freshIgnoringCase;
  };
  const Case cases[] = {
      {".noname.qmd.Ab3dE9", true, true},
      {".NoName.QMD.Ab3dE9", false, true},
      {"noname.qmd.Ab3dE9", false, false},     // no leading dot: the user's
      {".noname.qmd.bak", false, false},       // not six characters
      {".noname.qmd.Ab3dE", false, false},
      {".noname.qmd.Ab3dE9x", false, false},
      {".noname.qmd.Ab-dE9", false, false},    // not letters and digits only
      {".noname.qmdxAb3dE9", false, false},    // no dot after the name
      {".nonamx.qmd.Ab3dE9", false, false},    // another file's
      {".noname.qm.Ab3dE9", false, false},
      {".", false, false},
      {"", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(os::detail::isFreshNameOf(c.entry, "noname.qmd", false), c.fresh) << c.entry;
    EXPECT_EQ(os::detail::isFreshNameOf(c.entry, "noname.qmd", true), c.freshIgnoringCase)
        << c.entry;
  }
}

TEST(ReplacementParts, TheNthOperationFailsAndWithPersistenceEveryOneAfter) {
  auto failures = [](int nth, bool persistent) {
    os::injectFileFault(nth, persistent);
    std::string pattern;
    for (int i = 0; i < 5; ++i) pattern += os::detail::fileOperationFails() ? 'x' : '.';
    EXPECT_EQ(os::countedFileOperations(), 5);
    return pattern;
  };
  EXPECT_EQ(failures(0, false), ".....");
  EXPECT_EQ(failures(2, false), ".x...");
  EXPECT_EQ(failures(2, true), ".xxxx");
  EXPECT_EQ(failures(1, true), "xxxxx");
  os::injectFileFault(0, false);
}

}  // namespace
