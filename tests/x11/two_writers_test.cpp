// Two programs write one dictionary and no word is lost: qmdict adding words while quillmate
// runs, and two quillmates on two displays, each with its own data directory whose
// quillmat.dpt names the same dictionary, saving from the menu and at their end in turn and
// interleaved. Every wait ends on an event (a window mapped, a file written, a process
// ending).
#include <gtest/gtest.h>

#include "tests/x11/desktop_session.h"
#include "tests/x11/xvfb_server.h"

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using qmtest::DesktopSession;

const std::vector<std::string> kWords = {"quintessential", "wonderfully"};
constexpr const char* kMerged = "changed on disk; its new words were kept";

size_t occurrences(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The words of `wanted` that `words` lacks, each followed by a blank.
std::string missing(const std::vector<std::string>& words, const std::vector<std::string>& wanted) {
  std::string lacking;
  for (const std::string& w : wanted)
    if (std::find(words.begin(), words.end(), w) == words.end()) lacking += w + " ";
  return lacking;
}

bool holdsAll(const std::vector<std::string>& words, const std::vector<std::string>& wanted) {
  return missing(words, wanted).empty();
}

// Waits until the dictionary at `path` holds every word of `wanted`.
bool waitDictionaryHolds(DesktopSession& session, const std::string& path,
                         const std::vector<std::string>& wanted) {
  return session.waitFile(
      path, [&](const std::string&) { return holdsAll(session.dictionaryWords(path), wanted); },
      10000);
}

// quillmate learns `word` in the selected xterm: the popup for its first two letters (which
// no other word of these tests begins with) shows that it has it.
void learn(DesktopSession& session, Window xterm, const std::string& word) {
  ASSERT_TRUE(session.focus(xterm));
  int maps = session.popupMaps();
  ASSERT_TRUE(session.type(word + " " + word.substr(0, 2)));
  ASSERT_TRUE(session.waitPopupMaps(maps + 1)) << word << " was not learned";
  ASSERT_TRUE(session.keys("Escape"));
  ASSERT_TRUE(session.waitPopupHidden());
  ASSERT_TRUE(session.type(" "));
}

// An xterm that quillmate assists (selected with Control+Alt+F7).
Window selectedXterm(DesktopSession& session) {
  Window xterm = session.startXterm("Typing Target", session.tempPath("typed.txt"));
  if (xterm == 0 || !session.focus(xterm) || !session.keys("ctrl+alt+F7")) return 0;
  return xterm;
}

// File, Save from the main window's menu; with `merged`, the box that says the file changed
// on disk comes up and is answered.
void saveFromTheMenu(DesktopSession& session, bool merged) {
  int x = 0, y = 0;
  ASSERT_TRUE(session.focus(session.mainWindow()));
  ASSERT_TRUE(session.windowOrigin(session.mainWindow(), x, y));
  ASSERT_TRUE(session.click(x + 20, y + 12));  // "File" in the menu bar
  ASSERT_TRUE(session.keys("Down Down Down Return"));  // Quillmate Off, Load..., Save
  if (!merged) return;
  Window box = session.waitWindow(" ");
  ASSERT_NE(box, 0u) << "no message box";
  ASSERT_TRUE(session.focus(box));
  ASSERT_TRUE(session.keys("Return"));
  EXPECT_TRUE(session.waitWindowGone(box));
}

int runShell(const std::string& command) {
  int raw = std::system(command.c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

TEST(TwoWriters, QmdictBesideARunningQuillmateLosesNoWordOfEither) {
  DesktopSession session;
  ASSERT_TRUE(session.start(false)) << "the X server did not come up";
  ASSERT_TRUE(session.prepareData(kWords));
  std::string errors = session.tempPath("stderr.txt");
  ASSERT_TRUE(session.startQuillmate(errors)) << "quillmate did not show its window";
  Window xterm = selectedXterm(session);
  ASSERT_NE(xterm, 0u);
  learn(session, xterm, "extraordinarily");

  // qmdict adds 100 words to the dictionary quillmate loaded, with quillmate's own data
  // directory.
  std::vector<std::string> added;
  std::string text;
  for (int i = 0; i < 100; ++i) {
    std::string w = "qmdictword";
    w += static_cast<char>('a' + i / 26);
    w += static_cast<char>('a' + i % 26);
    added.push_back(w);
    text += w + "\n";
  }
  std::ofstream(session.tempPath("words.txt")) << text;
  std::string dictionary = session.programDirectory() + "noname.qmd";
  std::string said = session.tempPath("qmdict.txt");
  EXPECT_EQ(0, runShell("XDG_DATA_HOME='" + session.dataDirectory() + "' '" +
                        qmtest::programPaths().qmdict + "' add '" + dictionary + "' '" +
                        session.tempPath("words.txt") + "' 2>'" + said + "'"));
  EXPECT_EQ(session.readFile(said),
            "qmdict: quillmate is running; its next save keeps these words\n");

  // quillmate learns on, and ends: its shutdown save keeps qmdict's words and its own.
  learn(session, xterm, "magnificently");
  EXPECT_EQ(session.stopQuillmate(), 0);
  std::vector<std::string> words = session.dictionaryWords(dictionary);
  EXPECT_EQ(missing(words, added), "") << "qmdict's words lost";
  EXPECT_EQ(missing(words, {"extraordinarily", "magnificently", kWords[0], kWords[1]}), "");
  EXPECT_EQ(words.size(), added.size() + 4);
  EXPECT_EQ(occurrences(session.readFile(errors), kMerged), 1u) << session.readFile(errors);
}

TEST(TwoWriters, TwoQuillmatesOnTwoDisplaysKeepEachOthersWords) {
  DesktopSession first, second;
  ASSERT_TRUE(first.start(false)) << "the first X server did not come up";
  ASSERT_TRUE(second.start(false)) << "the second X server did not come up";
  // The dictionary both name in their quillmat.dpt (81 bytes: the path and zeros).
  std::string shared = first.tempPath("shared.qmd");
  ASSERT_LE(shared.size(), 80u);
  std::ofstream(first.tempPath("start.txt")) << kWords[0] << "\n" << kWords[1] << "\n";
  ASSERT_EQ(0, runShell("'" + qmtest::programPaths().qmdict + "' add '" + shared + "' '" +
                        first.tempPath("start.txt") + "' >/dev/null"));
  for (DesktopSession* session : {&first, &second}) {
    ASSERT_TRUE(session->prepareData({}));
    std::string record = shared;
    record.resize(81, '\0');
    std::ofstream(session->programDirectory() + "quillmat.dpt", std::ios::binary) << record;
  }
  std::string firstErrors = first.tempPath("stderr.txt");
  std::string secondErrors = second.tempPath("stderr.txt");
  ASSERT_TRUE(first.startQuillmate(firstErrors));
  ASSERT_TRUE(second.startQuillmate(secondErrors));
  Window firstXterm = selectedXterm(first);
  Window secondXterm = selectedXterm(second);
  ASSERT_NE(firstXterm, 0u);
  ASSERT_NE(secondXterm, 0u);

  // In turn: the first saves over the file as it loaded it; the second then finds it
  // changed, and merges.
  learn(first, firstXterm, "jackfruits");
  saveFromTheMenu(first, false);
  ASSERT_TRUE(waitDictionaryHolds(first, shared, {"jackfruits"}));
  learn(second, secondXterm, "kettledrums");
  saveFromTheMenu(second, true);
  ASSERT_TRUE(waitDictionaryHolds(second, shared, {"jackfruits", "kettledrums"}));

  // Interleaved: both learn, the first saves from the menu (a merge), the second ends (a
  // merge at its shutdown save), then the first learns on and ends (a merge again).
  learn(first, firstXterm, "lumberjacks");
  learn(second, secondXterm, "mockingbirds");
  saveFromTheMenu(first, true);
  ASSERT_TRUE(waitDictionaryHolds(first, shared, {"lumberjacks", "kettledrums"}));
  learn(second, secondXterm, "nightingales");
  EXPECT_EQ(second.stopQuillmate(), 0);
  learn(first, firstXterm, "pineapples");
  EXPECT_EQ(first.stopQuillmate(), 0);

  std::vector<std::string> words = first.dictionaryWords(shared);
  std::vector<std::string> expected = {"jackfruits",   "kettledrums",  "lumberjacks",
                                       "mockingbirds", "nightingales", "pineapples",
                                       kWords[0],      kWords[1]};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(words, expected);
  EXPECT_EQ(occurrences(first.readFile(firstErrors), kMerged), 1u) << first.readFile(firstErrors);
  EXPECT_EQ(occurrences(second.readFile(secondErrors), kMerged), 1u)
      << second.readFile(secondErrors);
}

}  // namespace
