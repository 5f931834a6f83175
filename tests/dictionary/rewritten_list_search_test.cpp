// Every writer that replaces a list's text leaves the list's prefix search describing the new
// text: each entry is found where a plain search finds it, and entries that are gone are not.
#include <functional>

#include "dictionary/added_dictionary_list.h"
#include "dictionary/dictionary_file.h"
#include "dictionary/word_list_merge.h"
#include "engine/engine_state.h"
#include "engine/prefix_matcher.h"
#include "tests/dictionary/test_support.h"

namespace qm::test {
namespace {

using DictionaryRewrittenList = DictionaryTestBase;

TEST_F(DictionaryRewrittenList, SearchesSeeTheNewText) {
  const std::string before = "\nalpha\nomega";
  writeFile(path("same-length.qmd"), newDictionaryFile("\nbravo\ndelta"));
  writeFile(path("beta.qmd"), newDictionaryFile("\nbeta"));
  writeFile(path("alpha.qmd"), newDictionaryFile("\nalpha"));
  writeFile(path("alpha.txt"), "alpha\n");
  struct Case {
    const char* what;
    std::function<void(DictionaryBuffer*)> write;
    std::string after;
  };
  const Case cases[] = {
      {"load", [&](DictionaryBuffer* l) { loadDictionary(l, path("same-length.qmd").c_str()); },
       "\nbravo\ndelta"},
      {"add a dictionary",
       [&](DictionaryBuffer* l) {
         DictionaryFileHeader header;
         addBufFromDisk(l, openDictionaryFile(path("beta.qmd").c_str(), &header));
       },
       "\nalpha\nbeta\nomega"},
      {"join a word list", [](DictionaryBuffer* l) { joinIntoDictionary("\nbeta", l); },
       "\nalpha\nbeta\nomega"},
      {"subtract a dictionary",
       [&](DictionaryBuffer* l) { subtractFile(l, path("alpha.qmd").c_str()); }, "\nomega"},
      {"subtract a text file",
       [&](DictionaryBuffer* l) { subtractFile(l, path("alpha.txt").c_str()); }, "\nomega"},
  };
  engineState.settings.minWordLength = 3;
  for (const Case& c : cases) {
    ListPtr list = makeList(before);
    c.write(list.get());
    ASSERT_EQ(c.after, textOf(*list)) << c.what;
    EXPECT_NE(currentKeyIndex(list.get()), nullptr) << c.what;
    for (const std::string& word : entriesOf(before + c.after)) {
      PrefixMatcher matcher;
      reset(&matcher);
      feedString(list.get(), word.c_str(), &matcher);
      size_t at = c.after.find("\n" + word);
      EXPECT_EQ(matcher.found, at == std::string::npos ? 0 : 1) << c.what << ": " << word;
      if (at != std::string::npos) {
        EXPECT_EQ(matcher.matchOffset, at) << c.what << ": " << word;
      }
    }
  }
}

}  // namespace
}  // namespace qm::test
