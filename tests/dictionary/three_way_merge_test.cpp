// A save of a dictionary that another program changed since it was loaded, against a plain
// set model: random additions and removals on both sides, overlapping and not, small lists
// and lists near the capacity. The first round leaves the file as it was: that save is byte
// for byte the save of old.
#include <algorithm>
#include <random>
#include <set>

#include "dictionary/dictionary_file.h"
#include "dictionary/loaded_dictionary.h"
#include "dictionary/word_list_merge.h"
#include "tests/dictionary/test_support.h"

namespace qm::test {
namespace {

using ThreeWayMerge = DictionaryTestBase;
using WordSet = std::set<std::string>;  // std::string orders its bytes as unsigned

constexpr const char* kChangedText = "changed on disk; its new words were kept";
constexpr const char* kFullText = "Quillmate Buffer Full in addBufFromDisk";

std::string textOfSet(const WordSet& words) {
  return listOf(std::vector<std::string>(words.begin(), words.end()));
}

// The model: a word of the base stays when neither side removed it; any other word is there
// when either side has it. Sorted, then cut as the merges cut: the word that passes 59,940
// bytes is the last one, and a word that would not fit the 60,000 bytes with its terminator
// is left out.
std::string modelMerge(const WordSet& base, const WordSet& ours, const WordSet& theirs,
                       bool* cut) {
  WordSet all = ours;
  all.insert(theirs.begin(), theirs.end());
  all.insert(base.begin(), base.end());
  std::string text;
  *cut = false;
  for (const std::string& w : all) {
    bool keep = base.count(w) ? ours.count(w) && theirs.count(w) : ours.count(w) || theirs.count(w);
    if (!keep) continue;
    if (text.size() > static_cast<size_t>(kMergeOutputLimit) ||
        text.size() + 1 + w.size() > static_cast<size_t>(kMaxTextLength)) {
      *cut = true;
      break;
    }
    text += "\n" + w;
  }
  return text;
}

// The words a file holds, as whole byte strings, for a set.
WordSet setOfText(const std::string& text) {
  std::vector<std::string> entries = entriesOf(text);
  return WordSet(entries.begin(), entries.end());
}

class Words {
 public:
  explicit Words(unsigned seed) : random_(seed) {}
  // A word of 1 to 24 bytes from a small alphabet, so that prefixes, case and bytes above
  // 127 meet often.
  std::string next() {
    static const char kLetters[] = "abcAB_9\xE9";
    std::string w;
    int length = 1 + static_cast<int>(random_() % 24);
    for (int i = 0; i < length; ++i) w += kLetters[random_() % (sizeof kLetters - 1)];
    return w;
  }
  bool chance(unsigned percent) { return random_() % 100 < percent; }
  // `words` with each word removed at `removePercent`, and new words added until the list
  // text reaches about `addBytes` more; some of the new words come from `shared`.
  WordSet changed(const WordSet& words, unsigned removePercent, size_t addBytes,
                  const std::vector<std::string>& shared) {
    WordSet result;
    for (const std::string& w : words)
      if (!chance(removePercent)) result.insert(w);
    size_t added = 0;
    while (added < addBytes) {
      std::string w = !shared.empty() && chance(30) ? shared[random_() % shared.size()] : next();
      if (result.insert(w).second) added += w.size() + 1;
    }
    return result;
  }
  // Words until the list text has about `bytes` bytes.
  WordSet fill(size_t bytes) { return changed({}, 0, bytes, {}); }
  size_t below(size_t n) { return n == 0 ? 0 : random_() % n; }

 private:
  std::mt19937 random_;
};

// Cuts a set to a list text of at most `bytes` bytes (the alphabetically first words).
WordSet within(const WordSet& words, size_t bytes) {
  WordSet result;
  size_t used = 0;
  for (const std::string& w : words) {
    if (used + w.size() + 1 > bytes) break;
    result.insert(w);
    used += w.size() + 1;
  }
  return result;
}

size_t count(const std::vector<std::string>& texts, const char* part) {
  return static_cast<size_t>(std::count_if(texts.begin(), texts.end(), [&](const std::string& t) {
    return t.find(part) != std::string::npos;
  }));
}

// The text a dictionary file holds after its header and blocks.
std::string fileText(const std::string& bytes) {
  return bytes.size() < 237 ? std::string("(short)") : bytes.substr(237);
}

TEST_F(ThreeWayMerge, EveryRoundKeepsExactlyTheModelsWords) {
  // A header with a label and two blocks: every save over the file keeps them.
  std::string blocks(169, '\0');
  for (size_t i = 0; i < blocks.size(); ++i) blocks[i] = static_cast<char>(0x30 + i % 11);
  auto dictionaryFile = [&](const std::string& text) {
    return headerBytes(237, 7, 2, -388, static_cast<uint16_t>(text.size()), "ours") + blocks +
           text;
  };
  const std::string file = path("d.qmd");
  const std::string copy = path("copy.qmd");
  LoadedDictionary* loaded = new LoadedDictionary{};
  int merges = 0, cuts = 0;
  for (unsigned round = 0; round < 240; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    Words words(round);
    // Every fourth round near the capacity, the others small or medium.
    size_t size = round % 4 == 3 ? 56000 + words.below(3900) : words.below(round % 2 ? 4000 : 300);
    WordSet base = within(words.fill(size), kMergeOutputLimit);
    writeFile(file, dictionaryFile(textOfSet(base)));
    ListPtr list = makeList();
    ASSERT_EQ(0, loadDictionary(list.get(), file.c_str()));
    rememberDictionaryFile(loaded, file.c_str(), list.get());

    // Both sides add and remove; a third of the additions are the same words on both sides.
    std::vector<std::string> shared;
    for (int i = 0; i < 20; ++i) shared.push_back(words.next());
    // Near the capacity few words go, so that the merge outgrows the list now and then.
    const bool full = size > 56000;
    size_t room = full ? 3000 : 400;
    unsigned removals = full ? 2 : 30;
    WordSet ours = within(words.changed(base, words.below(removals), words.below(room), shared),
                          kMaxTextLength);
    WordSet theirs = round == 0 ? base
                                : within(words.changed(base, words.below(removals),
                                                       words.below(room), shared),
                                         kMaxTextLength);
    ASSERT_TRUE(setText(list.get(), textOfSet(ours).data(), textOfSet(ours).size()));
    if (round != 0) writeFile(file, dictionaryFile(textOfSet(theirs)));
    writeFile(copy, readFile(file));

    shownMessages.clear();
    ASSERT_EQ(0, saveDictionaryKeepingOthers(list.get(), file.c_str(), loaded, nullptr));
    bool cut = false;
    std::string expected = base == theirs ? textOfSet(ours) : modelMerge(base, ours, theirs, &cut);
    EXPECT_TRUE(textOf(*list) == expected);
    EXPECT_TRUE(fileText(readFile(file)) == expected);
    EXPECT_EQ(readFile(file).substr(0, 42), dictionaryFile("").substr(0, 42));
    EXPECT_LE(expected.size(), static_cast<size_t>(kMaxTextLength));
    EXPECT_EQ(count(shownMessages, kFullText), cut ? 1u : 0u);
    EXPECT_EQ(count(shownMessages, kChangedText), base == theirs ? 0u : 1u);
    if (round == 0) {
      // The file as it was: today's save of the list, to the byte.
      ListPtr same = makeList(textOfSet(ours));
      ASSERT_EQ(0, saveDictionary(same.get(), copy.c_str()));
      EXPECT_TRUE(readFile(file) == readFile(copy));
      EXPECT_TRUE(shownMessages.empty());
    }
    merges += base != theirs;
    cuts += cut;

    // The saved file is the base of the next save: the other side changes it again.
    WordSet saved = setOfText(expected);
    WordSet oursAgain = within(words.changed(saved, words.below(10), words.below(200), {}),
                               kMaxTextLength);
    WordSet theirsAgain = within(words.changed(saved, words.below(10), words.below(200), {}),
                                 kMaxTextLength);
    ASSERT_TRUE(setText(list.get(), textOfSet(oursAgain).data(), textOfSet(oursAgain).size()));
    writeFile(file, dictionaryFile(textOfSet(theirsAgain)));
    ASSERT_EQ(0, saveDictionaryKeepingOthers(list.get(), file.c_str(), loaded, nullptr));
    bool cutAgain = false;
    std::string again = saved == theirsAgain ? textOfSet(oursAgain)
                                             : modelMerge(saved, oursAgain, theirsAgain, &cutAgain);
    EXPECT_TRUE(fileText(readFile(file)) == again);
  }
  delete loaded;
  // The rounds did reach what they are for.
  EXPECT_GT(merges, 200);
  EXPECT_GT(cuts, 5);
}

}  // namespace
}  // namespace qm::test
