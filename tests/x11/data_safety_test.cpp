// What the user has survives what a real desktop does to the program: the X server going
// away or our window killed (the learned words are saved all the same, the loss said once),
// a second start (one instance per data directory), a data directory others may write in.
#include <gtest/gtest.h>

#include "tests/x11/desktop_session.h"
#include "tests/x11/xvfb_server.h"

#include <X11/Xlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using qmtest::DesktopSession;

const std::vector<std::string> kWords = {"quintessential", "wonderfully"};
const std::string kLearned = "extraordinarily";

size_t occurrences(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

std::string dictionaryWords(const std::string& path) {
  std::string command = "'" + qmtest::programPaths().qmdict + "' words '" + path + "' 2>&1";
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    pclose(p);
  }
  return out;
}

class DataSafety : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(session.start(false)) << "the X server did not come up";
    ASSERT_TRUE(session.prepareData(kWords));
    errors = session.tempPath("stderr.txt");
  }

  // quillmate learns kLearned in a selected xterm; the popup for its first letters shows
  // that it has the word.
  void learnAWord() {
    ASSERT_TRUE(session.startQuillmate(errors)) << "quillmate did not show its window";
    std::string file = session.tempPath("typed.txt");
    Window xterm = session.startXterm("Typing Target", file);
    ASSERT_NE(xterm, 0u);
    ASSERT_TRUE(session.focus(xterm));
    ASSERT_TRUE(session.keys("ctrl+alt+F7"));
    ASSERT_TRUE(session.type(kLearned + " ex"));
    ASSERT_TRUE(session.waitPopupShown()) << "the word was not learned";
    ASSERT_TRUE(session.keys("Escape"));
    ASSERT_TRUE(session.waitPopupHidden());
  }

  DesktopSession session;
  std::string errors;
};

TEST_F(DataSafety, TheServerGoingAwaySavesTheLearnedWords) {
  learnAWord();
  EXPECT_EQ(session.endServerUnderQuillmate(), 1);
  EXPECT_NE(dictionaryWords(session.programDirectory() + "noname.qmd").find(kLearned + "\n"),
            std::string::npos);
  std::string said = session.readFile(errors);
  EXPECT_EQ(occurrences(said, "connection to the X server was lost"), 1u) << said;
}

TEST_F(DataSafety, TheMainWindowKilledSavesTheLearnedWords) {
  learnAWord();
  XKillClient(session.watch(), session.mainWindow());
  XSync(session.watch(), False);
  EXPECT_EQ(session.waitQuillmateEnd(), 1);
  EXPECT_NE(dictionaryWords(session.programDirectory() + "noname.qmd").find(kLearned + "\n"),
            std::string::npos);
  std::string said = session.readFile(errors);
  EXPECT_EQ(occurrences(said, "connection to the X server was lost"), 1u) << said;
}

// SIGTERM while the start-up's Buffer Full box is open (the shipped windowsh.qmd, merged at
// start with Programming Windows on, overflows a list of 54,700 bytes): the merge the box
// interrupted unwinds, then the program ends as Exit does, the user's words saved whole, and
// says so on standard error.
TEST_F(DataSafety, SigtermInsideTheBufferFullBoxAtStartSavesEveryWord) {
  std::vector<std::string> words;
  for (int i = 0; i < 5470; ++i) {  // "Aa" and 7 letters: before every shipped word but "A[A-Z]"
    std::string word = "Aa";
    for (int n = i, d = 0; d < 7; ++d, n /= 26) word += char('a' + n % 26);
    words.push_back(word);
  }
  ASSERT_TRUE(session.prepareData(words));
  const std::string dictionary = session.programDirectory() + "noname.qmd";
  const std::string before = dictionaryWords(dictionary);
  ASSERT_GT(before.size(), 54000u);
  // Auto reload and save on, Programming Windows on, the rest the defaults.
  const char options[20] = {0, 0, 1, 0, 1, 0, 5, 0, 2, 0, 9, 0, 1, 0, 0, 0, 1, 0, 1, 0};
  {
    FILE* out = std::fopen((session.programDirectory() + "quillmat.opt").c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fwrite(options, 1, sizeof options, out);
    std::fclose(out);
  }
  ASSERT_TRUE(session.startQuillmate(errors));
  Window box = session.waitWindow(" ");
  ASSERT_NE(box, 0u) << "no Buffer Full box";
  EXPECT_EQ(session.stopQuillmate(), 0);
  EXPECT_EQ(dictionaryWords(dictionary), before);
  const std::string said = session.readFile(errors);
  EXPECT_NE(said.find("quillmate: ended by SIGTERM; the dictionary was saved\n"), std::string::npos)
      << said;
}

// The data directory replaced by a link to another user's directory, open to all, while
// quillmate runs: the shutdown save writes nothing through it (the files planted there stay
// as they were), says why, and the program ends with exit status 1.
TEST_F(DataSafety, ADataDirectoryReplacedWhileRunningIsNotWrittenThrough) {
  learnAWord();
  std::string dir = session.programDirectory();
  dir.pop_back();
  const std::string planted = session.tempPath("planted");
  ASSERT_EQ(mkdir(planted.c_str(), 0777), 0);
  ASSERT_EQ(chmod(planted.c_str(), 0777), 0);
  for (const char* name : {"noname.qmd", "quillmat.dpt"}) {
    const std::string file = planted + "/" + name;
    FILE* out = std::fopen(file.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fputs("planted", out);
    std::fclose(out);
    if (geteuid() == 0) {
      ASSERT_EQ(chown(file.c_str(), 65534, 65534), 0);
    }
  }
  if (geteuid() == 0) {
    ASSERT_EQ(chown(planted.c_str(), 65534, 65534), 0);
  }
  ASSERT_EQ(rename(dir.c_str(), (dir + ".mine").c_str()), 0);
  ASSERT_EQ(symlink(planted.c_str(), dir.c_str()), 0);

  EXPECT_EQ(session.stopQuillmate(), 1);
  for (const char* name : {"noname.qmd", "quillmat.dpt"})
    EXPECT_EQ(session.readFile(planted + "/" + name), "planted") << name;
  const std::string said = session.readFile(errors);
  EXPECT_NE(said.find("quillmate: The data directory " + dir + "/ is not written: it was moved"),
            std::string::npos)
      << said;
  EXPECT_NE(said.find("quillmate: ended by SIGTERM; the dictionary could not be saved, and its "
                      "path (quillmat.dpt) could not be saved\n"),
            std::string::npos)
      << said;
  // What the user had stays in the directory held, whole.
  EXPECT_EQ(dictionaryWords(dir + ".mine/noname.qmd"), "quintessential\nwonderfully\n");
  ASSERT_EQ(unlink(dir.c_str()), 0);
  ASSERT_EQ(rename((dir + ".mine").c_str(), dir.c_str()), 0);
}

// Stacked last among the root's children: on top.
bool onTop(Display* display, Window window) {
  Window root, parent, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
    return false;
  bool top = false;
  for (unsigned i = count; i-- > 0;) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(display, children[i], &a) || a.map_state != IsViewable ||
        a.override_redirect)
      continue;
    top = children[i] == window;
    break;
  }
  if (children) XFree(children);
  return top;
}

TEST_F(DataSafety, ASecondStartOnTheSameDisplayBringsTheFirstToTheFront) {
  ASSERT_TRUE(session.startQuillmate(errors));
  Window xterm = session.startXterm("Covering", session.tempPath("typed.txt"));
  ASSERT_NE(xterm, 0u);
  ASSERT_TRUE(qmtest::waitForEvent(session.watch(),
                                   [&] { return !onTop(session.watch(), session.mainWindow()); }));
  std::string secondErrors = session.tempPath("second.txt");
  pid_t second = session.spawnQuillmate(secondErrors);
  ASSERT_NE(second, 0);
  EXPECT_EQ(qmtest::waitProcess(second, 10000), 0) << session.readFile(secondErrors);
  EXPECT_TRUE(qmtest::waitForEvent(session.watch(),
                                   [&] { return onTop(session.watch(), session.mainWindow()); }))
      << "the first window was not raised";
  EXPECT_EQ(session.readFile(secondErrors), "");
}

TEST_F(DataSafety, ASecondStartOnAnotherDisplayIsRefused) {
  ASSERT_TRUE(session.startQuillmate(errors));
  qmtest::XvfbServer other;
  ASSERT_TRUE(other.start());
  std::string secondErrors = session.tempPath("second.txt");
  pid_t second = other.spawn({"sh", "-c", "exec \"$0\" 2>\"$1\"", qmtest::programPaths().quillmate,
                              secondErrors},
                             qmtest::quillmateEnvironment(session.dataDirectory()));
  ASSERT_NE(second, 0);
  EXPECT_EQ(qmtest::waitProcess(second, 10000), 1);
  EXPECT_NE(session.readFile(secondErrors).find("another quillmate holds the data directory"),
            std::string::npos)
      << session.readFile(secondErrors);
}

// A data directory that others may write in, or that belongs to another user (here through
// a link), is refused before anything is read from it.
TEST_F(DataSafety, ADataDirectoryOthersMayWriteInIsRefused) {
  std::string dir = session.programDirectory();
  dir.pop_back();
  ASSERT_EQ(chmod(dir.c_str(), 0777), 0);
  pid_t first = session.spawnQuillmate(errors);
  EXPECT_EQ(qmtest::waitProcess(first, 10000), 1);
  EXPECT_NE(session.readFile(errors).find("others may write in it"), std::string::npos)
      << session.readFile(errors);
  ASSERT_EQ(chmod(dir.c_str(), 0700), 0);

  if (geteuid() != 0) GTEST_SKIP() << "only root can make a directory of another user";
  std::string foreign = session.tempPath("foreign");
  ASSERT_EQ(mkdir(foreign.c_str(), 0755), 0);
  ASSERT_EQ(chown(foreign.c_str(), 65534, 65534), 0);
  ASSERT_EQ(rename(dir.c_str(), (dir + ".mine").c_str()), 0);
  ASSERT_EQ(symlink(foreign.c_str(), dir.c_str()), 0);
  std::string linkErrors = session.tempPath("link.txt");
  pid_t linked = session.spawnQuillmate(linkErrors);
  EXPECT_EQ(qmtest::waitProcess(linked, 10000), 1);
  EXPECT_NE(session.readFile(linkErrors).find("belongs to another user"), std::string::npos)
      << session.readFile(linkErrors);
}

}  // namespace
