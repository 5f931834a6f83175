#include "engine/engine_state.h"
#include "settings/edit_text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/prefix_matcher.h"
#include "tests/settings/settings_fixture.h"

namespace qm::test {
namespace {

using Words = std::vector<std::string>;

class SettingsEditText : public SettingsTest {};

TEST_F(SettingsEditText, WordListBecomesCrLfLines) {
  struct Case {
    const char* name;
    std::string source;  // list text after its leading newline
    uint32_t size;
    std::string expected;
    uint32_t converted;
  };
  const Case cases[] = {
      {"two entries", "cat\ndog", 100, "cat\r\ndog", 7},
      {"one entry", "cat", 100, "cat", 3},
      {"empty", "", 100, "", 0},
      {"ends with a newline", "cat\n", 100, "cat\r\n", 4},
      {"line exactly fits", "cat\ndog\n", 11, "cat\r\ndog\r\n", 8},
      {"line one too long", "cat\ndog\n", 10, "cat\r\n", 4},
      {"last part exactly fits", "cat\ndog", 9, "cat\r\ndog", 7},
      {"last part one too long", "cat\ndogs", 9, "cat\r\n", 4},
      {"first line does not fit", "cats\ndog", 6, "", 0},
      {"size 6 holds cat CR LF", "cat\ndog", 6, "cat\r\n", 4},
      {"size 5 holds nothing", "cat\ndog", 5, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string out(c.size + 8, '#');
    uint32_t converted = toEditText(&out[0], c.source.c_str(), c.size);
    EXPECT_EQ(std::string(out.c_str()), c.expected);
    EXPECT_EQ(converted, c.converted);
    EXPECT_EQ(out[c.size], '#') << "wrote past the size";
  }
}

TEST_F(SettingsEditText, EditedTextBecomesSortedEntries) {
  struct Case {
    const char* name;
    int16_t minLength;
    std::string edit;
    Words expected;
  };
  const std::string seventy(70, 'x');
  const Case cases[] = {
      {"unchanged", 3, "cat\r\ndog", {"cat", "dog"}},
      {"out of order", 3, "dog\r\ncat", {"cat", "dog"}},
      {"short and empty lines dropped", 4, "bird\r\ncat\r\n\r\nfish", {"bird", "fish"}},
      {"long line cut to 59", 3, seventy, {std::string(59, 'x')}},
      {"line with a space", 3, "best regards", {"best regards"}},
      {"repeated line", 3, "cat\r\ncat\r\ndog", {"cat", "dog"}},
      {"prefix after its longer word", 3, "cats\r\ncat", {"cats"}},
      {"empty text", 3, "", {}},
      {"trailing line end", 3, "cat\r\ndog\r\n", {"cat", "dog"}},
      {"unsigned byte order", 3, "\xE9t\xE9\r\nabc", {"abc", "\xE9t\xE9"}},
      {"upper case first", 3, "apple\r\nApple", {"Apple", "apple"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engineState.settings.minWordLength = c.minLength;
    setWords({"old", "words"});
    fromEditText(list(), c.edit.c_str());
    EXPECT_EQ(words(), c.expected);
    EXPECT_EQ(list()->text[list()->textLength], '\0');
    // The prefix search sees the rebuilt text, through the list's index.
    EXPECT_NE(currentKeyIndex(list()), nullptr);
    for (const std::string& w : c.expected) {
      PrefixMatcher matcher;
      reset(&matcher);
      feedString(list(), w.c_str(), &matcher);
      EXPECT_EQ(matcher.found, 1) << w;
      EXPECT_EQ(matcher.matchOffset, text().find("\n" + w)) << w;
    }
  }
}

// A line end that is not CR LF still ends the line: no newline may reach an entry, and a
// CR at the very end must not make the reader step past the terminator.
TEST_F(SettingsEditText, LoneCrOrLfEndsALine) {
  struct Case {
    const char* name;
    std::string edit;
    Words expected;
  };
  const Case cases[] = {
      {"lone LF", "dog\ncat", {"cat", "dog"}},
      {"lone CR", "dog\rcat", {"cat", "dog"}},
      {"CR at the end", "dog\r", {"dog"}},
      {"CR CR LF", "dog\r\r\ncat", {"cat", "dog"}},
  };
  engineState.settings.minWordLength = 3;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fromEditText(list(), c.edit.c_str());
    EXPECT_EQ(words(), c.expected);
    EXPECT_EQ(text().find('\r'), std::string::npos);
  }
}

TEST_F(SettingsEditText, RoundTripKeepsAList) {
  engineState.settings.minWordLength = 2;
  Words many;
  for (int i = 0; i < 500; ++i) many.push_back("w" + std::to_string(10000 + i * 7));
  setWords(many);
  const std::string before = text();
  std::string edit(64000, '\0');
  ASSERT_EQ(toEditText(&edit[0], list()->text + 1, 64000), before.size() - 1);
  fromEditText(list(), edit.c_str());
  EXPECT_EQ(text(), before);
}

TEST_F(SettingsEditText, RebuildStopsAtTheLimit) {
  engineState.settings.minWordLength = 2;
  // 59-byte lines in ascending order: 1,100 of them hold far more than 59,940 bytes.
  std::string edit;
  for (int i = 0; i < 1100; ++i) {
    std::string line = "w" + std::to_string(100000 + i);
    line.resize(59, 'x');
    edit += line + "\r\n";
  }
  fromEditText(list(), edit.c_str());
  EXPECT_GE(list()->textLength, kRebuildLimit);
  EXPECT_LE(list()->textLength, kMaxTextLength);
  EXPECT_EQ(words().size(), (kRebuildLimit + 59u) / 60u);
}

// Any edited text gives a sound word list: ascending unsigned byte order without repeats,
// no line end or empty entry inside, entries of 59 bytes at most, within the buffer.
TEST_F(SettingsEditText, AnyTextGivesASoundList) {
  std::mt19937 random(20240611);
  const char alphabet[] = "aab\r\n\r\nZz \xff\x01-";
  for (int round = 0; round < 300; ++round) {
    engineState.settings.minWordLength = static_cast<int16_t>(2 + round % 4);
    size_t size = round % 10 == 0 ? 70000 : random() % 400;
    std::string edit;
    for (size_t i = 0; i < size; ++i) {
      edit += round % 7 == 0 ? char(1 + random() % 255) : alphabet[random() % (sizeof alphabet - 1)];
    }
    fromEditText(list(), edit.c_str());
    ASSERT_LE(list()->textLength, kMaxTextLength);
    ASSERT_EQ(list()->text[list()->textLength], '\0');
    const std::string t = text();
    ASSERT_TRUE(t.empty() || t[0] == '\n');
    ASSERT_EQ(t.find('\r'), std::string::npos);
    ASSERT_EQ(t.find("\n\n"), std::string::npos);
    const Words entries = words();
    for (size_t i = 0; i < entries.size(); ++i) {
      ASSERT_LE(entries[i].size(), 59u);
      ASSERT_GE(entries[i].size(), static_cast<size_t>(engineState.settings.minWordLength));
      // std::string compares chars as unsigned bytes.
      if (i > 0) {
        ASSERT_LT(entries[i - 1], entries[i]) << "round " << round;
      }
    }
  }
}

}  // namespace
}  // namespace qm::test
