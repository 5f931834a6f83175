#include "engine/dictionary_buffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/engine_state.h"
#include "engine/prefix_matcher.h"
#include "tests/engine/engine_fixture.h"

namespace qm::test {
namespace {

using Words = std::vector<std::string>;

class EngineDictionaryBuffer : public EngineTest {
 protected:
  // Inserts with a freshly reset matcher, as Add Phrase and the editor do.
  void insert(const std::string& word) {
    PrefixMatcher m;
    insertWord(list(), word.c_str(), &m);
  }
};

TEST_F(EngineDictionaryBuffer, CreateGivesAnEmptyZeroedList) {
  DictionaryBuffer* b = createDictionaryBuffer();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->wordLengthLimit, 60);
  EXPECT_EQ(b->popupItemLimit, 5);
  EXPECT_EQ(b->textLength, 0);
  for (char c : b->text) ASSERT_EQ(c, 0);
  releaseDictionaryBuffer(b);
}

TEST_F(EngineDictionaryBuffer, InsertsAtTheSortedPlace) {
  engineState.settings.minWordLength = 2;
  struct Case {
    const char* name;
    Words before;
    const char* word;
    Words after;
  };
  const Case cases[] = {
      {"empty list", {}, "word", {"word"}},
      {"after every word", {"apple", "banana"}, "cherry", {"apple", "banana", "cherry"}},
      {"before every word", {"apple", "banana"}, "Aa", {"Aa", "apple", "banana"}},
      {"between", {"apple", "cherry"}, "banana", {"apple", "banana", "cherry"}},
      {"prefix of a listed word", {"brown"}, "bro", {"brown"}},
      {"duplicate", {"bro", "brown"}, "brown", {"bro", "brown"}},
      {"longer than a listed word", {"bro"}, "brown", {"bro", "brown"}},
      {"other case of first letter", {"apple", "brown"}, "Brown", {"Brown", "apple", "brown"}},
      {"upper case before lower", {"Zebra"}, "apple", {"Zebra", "apple"}},
      {"shares a prefix", {"brick", "brown", "bruise"}, "broad", {"brick", "broad", "brown", "bruise"}},
      {"high bytes sort last", {"zz"}, "\xe9t\xe9", {"zz", "\xe9t\xe9"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setWords(c.before);
    insert(c.word);
    EXPECT_EQ(words(), c.after);
    EXPECT_EQ(list()->text[list()->textLength], 0);
  }
}

TEST_F(EngineDictionaryBuffer, LayoutOfAnInsertion) {
  engineState.settings.minWordLength = 2;
  insert("bro");
  EXPECT_EQ(text(), "\nbro");
  EXPECT_EQ(list()->textLength, 4);
  insert("Quick");
  insert("brown");
  EXPECT_EQ(text(), "\nQuick\nbro\nbrown");
  EXPECT_EQ(list()->textLength, 16);
}

TEST_F(EngineDictionaryBuffer, MinimumWordLength) {
  insert("abcdefgh");
  EXPECT_EQ(list()->textLength, 0);
  insert("abcdefghi");
  EXPECT_EQ(words(), Words{"abcdefghi"});
  engineState.settings.minWordLength = 0;
  insert("");  // an empty word is never a word
  EXPECT_EQ(words(), Words{"abcdefghi"});
}

TEST_F(EngineDictionaryBuffer, UsesTheMatcherItIsGiven) {
  setWords({"apple", "apricot", "banana", "bandana"});
  PrefixMatcher m;
  feedString(list(), "bank", &m);  // as typed: found "ban", failed at k
  ASSERT_EQ(m.found, 0);
  insertWord(list(), "bankrupted", &m);
  EXPECT_EQ(words(), (Words{"apple", "apricot", "banana", "bandana", "bankrupted"}));

  PrefixMatcher covered;
  feedString(list(), "bandana", &covered);
  insertWord(list(), "bandanas", &covered);  // found is set only for a covered word
  EXPECT_EQ(words().size(), 5u);
}

TEST_F(EngineDictionaryBuffer, BufferFullAtTheLastByte) {
  engineState.settings.minWordLength = 2;
  // One word that leaves exactly `room` bytes free below 59,999.
  auto fillLeaving = [&](int room) {
    setWords({std::string(kMaxTextLength - room - 1, 'a')});
  };
  fillLeaving(10);
  insert("bbbbbbbbb");  // needs 10: textLength + L + 1 == 59,999
  EXPECT_EQ(list()->textLength, kMaxTextLength);
  EXPECT_EQ(list()->text[kMaxTextLength], 0);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(engineState.bufferFullReported, 0);

  fillLeaving(10);
  insert("bbbbbbbbbb");  // needs 11: refused, reported once
  EXPECT_EQ(list()->textLength, kMaxTextLength - 10);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, "QUILLMATE Buffer Full. Press ESC..");
  EXPECT_EQ(messages[0].choices, "|");
  EXPECT_EQ(engineState.bufferFullReported, 1);

  insert("cccccccccccc");
  EXPECT_EQ(list()->textLength, kMaxTextLength - 10);
  EXPECT_EQ(messages.size(), 1u);
}

TEST_F(EngineDictionaryBuffer, ClearKeepsTheLimits) {
  setWords({"apple"});
  setPopupItemLimit(list(), 9);
  clear(list());
  EXPECT_EQ(list()->textLength, 0);
  EXPECT_EQ(getPopupItemLimit(list()), 9);
  EXPECT_EQ(list()->wordLengthLimit, 60);
  for (char c : list()->text) ASSERT_EQ(c, 0);
}

TEST_F(EngineDictionaryBuffer, SetTextTakesWhatFitsAndRefusesMore) {
  setWords({"apple", "banana", "cherry"});
  const std::string full(kMaxTextLength, 'a');
  ASSERT_TRUE(setText(list(), full.data(), full.size()));
  EXPECT_EQ(list()->textLength, kMaxTextLength);
  EXPECT_EQ(list()->text[kMaxTextLength], 0);
  const std::string shorter = "\nkiwi";
  ASSERT_TRUE(setText(list(), shorter.data(), shorter.size()));
  EXPECT_EQ(text(), shorter);
  EXPECT_EQ(list()->text[shorter.size() + 1], 0) << "the rest of the old text is gone";
  const std::string tooLong(kMaxTextLength + 1, 'a');
  EXPECT_FALSE(setText(list(), tooLong.data(), tooLong.size()));
  EXPECT_EQ(text(), shorter) << "a refused text changes nothing";
}

TEST_F(EngineDictionaryBuffer, MainWordListLifecycle) {
  engineState.settings.programmingWindowsMerged = 1;
  releaseMainWordList();
  EXPECT_EQ(engineState.mainWordList, nullptr);
  EXPECT_EQ(engineState.settings.programmingWindowsMerged, 0);
  releaseMainWordList();  // twice is harmless
  engineState.settings.programmingWindowsMerged = 1;
  createMainWordList();
  ASSERT_NE(engineState.mainWordList, nullptr);
  EXPECT_EQ(engineState.settings.programmingWindowsMerged, 0);
  PrefixMatcher m;
  insertWord(nullptr, "something", &m);  // no list: nothing happens
}

// Dictionary files may hold words of any length; a long listed word must neither overrun the
// work area nor spoil the order of what is inserted around it.
TEST_F(EngineDictionaryBuffer, ListedWordsLongerThanTheWorkArea) {
  engineState.settings.minWordLength = 2;
  const std::string longWord = "m" + std::string(199, 'q');  // 200 bytes
  struct Case {
    const char* name;
    std::string word;
    Words after;
  };
  const Case cases[] = {
      {"before it", "mp", {"apple", "mp", longWord, "zebra"}},
      {"after it", "mr", {"apple", longWord, "mr", "zebra"}},
      // The matcher follows at most 59 characters, so a longer word is never "covered".
      {"61-byte prefix of it", longWord.substr(0, 61),
       {"apple", longWord.substr(0, 61), longWord, "zebra"}},
      {"agrees with it over 61 bytes, then sorts after",
       longWord.substr(0, 61) + "z", {"apple", longWord, longWord.substr(0, 61) + "z", "zebra"}},
      {"agrees with it over 61 bytes, then sorts before",
       longWord.substr(0, 61) + "a", {"apple", longWord.substr(0, 61) + "a", longWord, "zebra"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setWords({"apple", longWord, "zebra"});
    insert(c.word);
    EXPECT_EQ(words(), c.after);
  }
}

TEST_F(EngineDictionaryBuffer, NewWordSortsAfterALongListedWordItAgreesWith) {
  // The work area is cut at 61 bytes; the rest of the listed word settles the order.
  engineState.settings.minWordLength = 2;
  const std::string longWord = std::string(61, 'k') + "b";
  setWords({longWord});
  PrefixMatcher m;  // the matcher gives up at 60 characters, so the scan decides
  insertWord(list(), (std::string(61, 'k') + "c").c_str(), &m);
  EXPECT_EQ(words(), (Words{longWord, std::string(61, 'k') + "c"}));
}

}  // namespace
}  // namespace qm::test
