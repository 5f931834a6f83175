// qmdict savings, run as a program: texts whose keys are counted by hand, the options and
// their sources, refusals, and the agreement with the program on the simulated desktop.
#include <sys/wait.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "qmsim/script_parser.h"
#include "tests/dictionary/test_support.h"

namespace qm::test {
namespace {

class SavingsTool : public DictionaryTestBase {
 protected:
  struct Run {
    int status;
    std::string out;
    std::string err;
    std::map<std::string, std::string> figures;  // name -> value, for "name value" lines
  };
  Run savings(const std::string& arguments) {
    std::string command = "'" + std::string(QMDICT_PATH) + "' savings " + arguments + " >'" +
                          path("out") + "' 2>'" + path("err") + "'";
    int raw = std::system(command.c_str());
    Run run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = readFile(path("out"));
    run.err = readFile(path("err"));
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
      const size_t blank = line.find(' ');
      if (blank != std::string::npos) run.figures[line.substr(0, blank)] = line.substr(blank + 1);
    }
    return run;
  }
  std::string q(const std::string& name) { return "'" + path(name) + "'"; }
  void writeDictionary(const std::string& name, const std::vector<std::string>& words) {
    writeFile(path(name), newDictionaryFile(listOf(words)));
  }
};

// quillmat.opt's 20 bytes: location 0, reload and save on, then the given fields.
std::string optionsBytes(int limit, int threshold, int minLength, int letterPlusPlus,
                         int leadCharCase) {
  std::string bytes;
  for (int field : {0, 1, 1, limit, threshold, minLength, 1, letterPlusPlus, 0, leadCharCase}) {
    bytes += static_cast<char>(field & 0xFF);
    bytes += static_cast<char>((field >> 8) & 0xFF);
  }
  return bytes;
}

const std::vector<std::string> kCaWords = {"cabbage", "cactus", "camel",
                                           "candle",  "carrot", "castle"};

TEST_F(SavingsTool, KeysCountedByHand) {
  struct Case {
    const char* what;
    std::vector<std::string> words;  // DICT's; empty: no DICT file
    std::string text;
    std::string options;
    long long characters, keys, choices, learned;
  };
  const Case cases[] = {
      // a + p, then Control+A types "ricot"; the blank: 4 keys for 8 characters
      {"offered after two letters", {"apricot"}, "apricot ", "", 8, 4, 1, 0},
      {"never offered", {"apricot"}, "banana ", "", 7, 7, 0, 0},
      {"the case of the first letter counts", {"apricot"}, "Apricot ", "", 8, 8, 0, 0},
      {"... unless it is ignored", {"apricot"}, "Apricot ", "--ignore-case", 8, 4, 1, 0},
      {"a higher threshold", {"apricot"}, "apricot ", "--threshold 3", 8, 5, 1, 0},
      // typed whole and learned at the blank (10 keys), then "wo" and Control+A (4 keys)
      {"learned, then offered", {}, "wonderful wonderful ", "", 20, 14, 1, 1},
      {"nothing learned", {}, "wonderful wonderful ", "--no-learn", 20, 20, 0, 0},
      {"too short to be learned", {}, "wonderful wonderful ", "--min-length 10", 20, 20, 0, 0},
      {"a shorter minimum", {}, "carrot carrot ", "--min 6", 14, 11, 1, 1},
      // castle is the sixth word of "ca": offered only after "cas"
      {"the popup limit cuts a word off", kCaWords, "castle ", "", 7, 5, 1, 0},
      {"a larger limit shows it", kCaWords, "castle ", "--limit 6", 7, 4, 1, 0},
      // Control+F would choose carrot, the last entry shown: no letter types castle
      {"Letter ++ offers no word past the limit", kCaWords, "castle ", "--letterpp", 7, 5, 1, 0},
      {"Letter ++ chooses the entries it shows", kCaWords, "carrot ", "--letterpp", 7, 4, 1, 0},
      // "Wo" + Control+A types "Wonderful" (the other case), which the tracker follows and
      // learns at the blank; the second is then offered in its own case
      {"a completion in the other case is learned", {"wonderful"}, "Wonderful Wonderful ",
       "--ignore-case", 20, 8, 2, 1},
      // c a f, é (one key for two bytes), blank, "ap" + choice, CR LF (one Enter)
      {"keys of characters, not bytes", {"apricot"}, "caf\xC3\xA9 apricot\r\n", "", 13, 9, 1, 0},
      // a word of 60 characters is cut after 59; its 60th character starts nothing
      {"the tracker's length limit", {}, std::string(60, 'x') + " " + std::string(59, 'x') + " ",
       "--min 2", 121, 65, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.words.empty()) {
      std::remove(path("d.qmd").c_str());
    } else {
      writeDictionary("d.qmd", c.words);
    }
    writeFile(path("t.txt"), c.text);
    Run run = savings(c.options + " " + q("d.qmd") + " " + q("t.txt"));
    EXPECT_EQ(0, run.status) << run.err;
    EXPECT_EQ(std::to_string(c.characters), run.figures["characters"]);
    EXPECT_EQ(std::to_string(c.keys), run.figures["keys"]);
    EXPECT_EQ(std::to_string(c.choices), run.figures["choices"]);
    EXPECT_EQ(std::to_string(c.learned), run.figures["wordsLearned"]);
  }
}

TEST_F(SavingsTool, EveryFigureOnALineOfItsOwn) {
  writeDictionary("d.qmd", {"apricot"});
  const std::string dictionary = readFile(path("d.qmd"));
  // apricot: 2 + 1 keys; banana 6; wonderful 9, learned; the blanks and the full stop 3
  writeFile(path("t.txt"), "apricot banana wonderful.");
  const Run run = savings(q("d.qmd") + " " + q("t.txt"));
  EXPECT_EQ(0, run.status);
  EXPECT_EQ("", run.err);
  // Ceiling: every word offered after 2 letters and taken when that saves keys: apricot 3,
  // banana 3, wonderful 3 and 3 breaks (one key a choice); 4, 4, 4 and 3 (two keys a choice).
  EXPECT_EQ(
      "characters 25\n"
      "keys 21\n"
      "choices 1\n"
      "keysSaved 4\n"
      "keystrokeSavings 16.00%\n"
      "keystrokeSavingsTwoKeyChoices 12.00%\n"
      "wordsOfferedBeforeLastLetter 33.33% (1 of 3)\n"
      "wordsLearned 1\n"
      "ceilingSavings 52.00%\n"
      "ceilingSavingsTwoKeyChoices 40.00%\n",
      run.out);
  EXPECT_EQ(dictionary, readFile(path("d.qmd"))) << "DICT is never written";
}

TEST_F(SavingsTool, TextsAreOneSessionAndTheListGrowsAcrossThem) {
  writeFile(path("a.txt"), "wonderful ");
  writeFile(path("b.txt"), "wonderful ");
  const Run run = savings("--choices " + q("none.qmd") + " " + q("a.txt") + " " + q("b.txt"));
  EXPECT_EQ(0, run.status);
  // the offset counts the bytes of both texts: "wo" of the second ends at 12
  EXPECT_EQ(0u, run.out.find("choice 12 A wonderful\ncharacters 20\nkeys 14\n")) << run.out;
  EXPECT_NE(std::string::npos, run.err.find("none.qmd does not exist")) << run.err;
  EXPECT_FALSE(std::ifstream(path("none.qmd")).good());
}

TEST_F(SavingsTool, OptionsFileIsReadAsTheProgramReadsIt) {
  writeDictionary("d.qmd", kCaWords);
  writeFile(path("t.txt"), "Castle ");
  struct Case {
    const char* what;
    std::string fileBytes;
    std::string extra;
    std::string keys;
  };
  const Case cases[] = {
      {"limit 6, case ignored", optionsBytes(6, 2, 9, 0, 0), "", "4"},
      {"the command's options come on top", optionsBytes(6, 2, 9, 0, 0), "--limit 5", "5"},
      {"a threshold of 0 is not applied", optionsBytes(6, 0, 9, 0, 0), "", "4"},
      // the fields a short file lacks stay zero, as at the program's start: case ignored
      {"a short file", optionsBytes(6, 2, 9, 0, 1).substr(0, 12), "", "4"},
      {"case respected", optionsBytes(6, 2, 9, 0, 1), "", "7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile(path("quillmat.opt"), c.fileBytes);
    Run run = savings("--options " + q("quillmat.opt") + " " + c.extra + " " + q("d.qmd") +
                            " " + q("t.txt"));
    EXPECT_EQ(0, run.status) << run.err;
    EXPECT_EQ(c.keys, run.figures["keys"]);
  }
}

TEST_F(SavingsTool, RefusalsAndUsageErrors) {
  writeDictionary("d.qmd", {"apricot"});
  writeFile(path("t.txt"), "apricot ");
  writeFile(path("plain.txt"), "not a dictionary");
  struct Case {
    const char* what;
    std::string arguments;
    int status;
    std::string message;
  };
  const Case cases[] = {
      {"no TEXT", q("d.qmd"), 2, "DICT and at least one TEXT are needed"},
      {"threshold 0", "--threshold 0 " + q("d.qmd") + " " + q("t.txt"), 2, "--threshold needs"},
      {"limit without its number", "--limit", 2, "--limit needs"},
      {"minimum 1", "--min-length 1 " + q("d.qmd") + " " + q("t.txt"), 2, "at least 2"},
      {"unknown option", "--fast " + q("d.qmd") + " " + q("t.txt"), 2, "unknown option"},
      {"DICT not a dictionary", q("plain.txt") + " " + q("t.txt"), 1, "Not a dictionary file"},
      {"TEXT missing", q("d.qmd") + " " + q("t.txt") + " " + q("gone.txt"), 1, "Cannot open file"},
      {"TEXT a directory", q("d.qmd") + " " + q("."), 1, "read error in"},
      {"options file missing", "--options " + q("gone.opt") + " " + q("d.qmd") + " " + q("t.txt"),
       1, "Cannot open file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Run run = savings(c.arguments);
    EXPECT_EQ(c.status, run.status);
    EXPECT_NE(std::string::npos, run.err.find(c.message)) << run.err;
    EXPECT_EQ(std::string::npos, run.out.find("characters")) << "no figures after a refusal";
  }
}

// tests/scenarios/savings_replay.qms types a text as the replay would, on the simulated
// desktop: with its list, options and text, the replay makes the same choices (letter and
// place) that the script makes.
TEST_F(SavingsTool, ChoosesWhereTheProgramScenarioChooses) {
  const std::string scriptPath =
      std::string(QM_SOURCE_DIR) + "/tests/scenarios/savings_replay.qms";
  qmsim::Script script;
  ASSERT_TRUE(qmsim::parseScript(readFile(scriptPath), script));
  std::string text;
  std::string typed;  // what the script typed into the editor, completions counted in
  std::vector<std::pair<size_t, char>> scriptChoices;
  for (const qmsim::Command& c : script.commands) {
    if (c.op == qmsim::Op::File && c.name == "quillmat.opt") {
      writeFile(path("quillmat.opt"), c.text);
    }
    if (c.op == qmsim::Op::Dict) writeDictionary("d.qmd", c.strings);
    if (c.op == qmsim::Op::Type) typed += c.text;
    if (c.op == qmsim::Op::Key && c.combos.size() == 1 && c.combos[0].modifiers.size() == 1 &&
        c.combos[0].key >= 'A' && c.combos[0].key <= 'Z') {
      scriptChoices.emplace_back(typed.size(), static_cast<char>(c.combos[0].key));
      typed += '\0';  // the completion: its length is known once the text is
    }
    if (c.op == qmsim::Op::ExpectText) text = c.text;
  }
  ASSERT_FALSE(scriptChoices.empty());
  writeFile(path("t.txt"), text);
  const Run run = savings("--choices --options " + q("quillmat.opt") + " " + q("d.qmd") + " " +
                          q("t.txt"));
  ASSERT_EQ(0, run.status) << run.err;

  // Each completion runs to the end of its word in the text: place the script's choices.
  auto inWord = [&](size_t i) {
    return std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_';
  };
  std::string expected;
  size_t shift = 0;  // characters of earlier completions less their placeholders
  for (const auto& [at, letter] : scriptChoices) {
    const size_t offset = at + shift;
    size_t end = offset;
    while (end < text.size() && inWord(end)) ++end;
    size_t begin = offset;
    while (begin > 0 && inWord(begin - 1)) --begin;
    expected += "choice " + std::to_string(offset) + " " + letter + " " +
                text.substr(begin, end - begin) + "\n";
    shift += end - offset - 1;
  }
  EXPECT_EQ(0u, run.out.find(expected + "characters ")) << run.out;
}

}  // namespace
}  // namespace qm::test
