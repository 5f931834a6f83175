// The qmdict tool, run as a program: output, messages on standard error and exit status.
#include <fcntl.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "os/private_directory.h"
#include "tests/dictionary/test_support.h"

namespace qm::test {
namespace {

class DictionaryTool : public DictionaryTestBase {
 protected:
  struct Run {
    int status;
    std::string out;
    std::string err;
  };
  // Runs qmdict with `arguments` (already quoted for the shell), its quillmate data directory
  // below the test's own, so that no quillmate running here is seen.
  Run qmdict(const std::string& arguments) {
    std::string command = "XDG_DATA_HOME='" + path("data") + "' '" + QMDICT_PATH + "' " +
                          arguments + " >'" + path("out") + "' 2>'" + path("err") + "'";
    int raw = std::system(command.c_str());
    Run run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = readFile(path("out"));
    run.err = readFile(path("err"));
    return run;
  }
  std::string q(const std::string& name) { return "'" + path(name) + "'"; }
};

TEST_F(DictionaryTool, WordsAndInfo) {
  writeFile(path("d.qmd"),
            headerBytes(153, 7, 1, -388, 13, "my label") + std::string(85, '\xFF') +
                "\nzeta\n\nalpha\n");
  Run words = qmdict("words " + q("d.qmd"));
  EXPECT_EQ(0, words.status);
  EXPECT_EQ("zeta\nalpha\n", words.out);  // stored order, empty entries passed over
  EXPECT_EQ("", words.err);
  Run info = qmdict("info " + q("d.qmd"));
  EXPECT_EQ(0, info.status);
  EXPECT_EQ(
      "textOffset 153\nformatCode 7\nextraBlockCount 1\nsignature -388\nlabel my label\n"
      "textBytes 13\n",
      info.out);
}

TEST_F(DictionaryTool, AddCreatesTheDictionaryAndSubtractTakesWordsOut) {
  writeFile(path("a.txt"), "Harvested words: alphabet, birthday; alphabet.");
  writeFile(path("extra.qmd"), newDictionaryFile("\nextraordinary\nzz"));
  Run add = qmdict("add --min 5 " + q("d.qmd") + " " + q("a.txt") + " " + q("extra.qmd"));
  EXPECT_EQ(0, add.status);
  EXPECT_EQ("", add.err);
  EXPECT_EQ(newDictionaryFile("\nHarvested\nalphabet\nbirthday\nextraordinary\nwords\nzz"),
            readFile(path("d.qmd")));
  EXPECT_EQ(0600u, fileMode(path("d.qmd")));

  Run subtract = qmdict("subtract --min 5 " + q("d.qmd") + " " + q("a.txt"));
  EXPECT_EQ(0, subtract.status);
  EXPECT_EQ("extraordinary\nzz\n", qmdict("words " + q("d.qmd")).out);
  // The default minimum is 9: only the long word of the text counts.
  writeFile(path("b.txt"), "extraordinary zz");
  EXPECT_EQ(0, qmdict("subtract " + q("d.qmd") + " " + q("b.txt")).status);
  EXPECT_EQ("zz\n", qmdict("words " + q("d.qmd")).out);
}

TEST_F(DictionaryTool, Harvest) {
  writeFile(path("t.txt"), "Hello, world! hello_world 42x");
  Run run = qmdict("harvest --min 3 " + q("t.txt"));
  EXPECT_EQ(0, run.status);
  EXPECT_EQ("42x\nHello\nhello_world\nworld\n", run.out);
  EXPECT_EQ("hello_world\n", qmdict("harvest " + q("t.txt")).out);
}

// On a terminal, a large text file gets a progress line on standard error, erased at the end;
// a small one gets none, and without a terminal nothing changes at all. Harvesting and the
// savings replay alike.
TEST_F(DictionaryTool, ProgressLineOnATerminalForLargeFilesOnly) {
  std::string big;
  while (big.size() < 6u << 20) big += "alphabetical internationalisation beta\n";
  writeFile(path("big.txt"), big);
  writeFile(path("small.txt"), "alphabetical internationalisation beta\n");
  writeFile(path("empty.qmd"), newDictionaryFile(""));

  // Runs qmdict `arguments` and `file` with standard error on a terminal (stdout to a file);
  // returns what the terminal showed.
  auto onTerminal = [&](const std::vector<std::string>& arguments, const std::string& file,
                        int* status) {
    std::vector<std::string> words = arguments;
    words.push_back(path(file));
    std::vector<char*> argv = {const_cast<char*>("qmdict")};
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    int master = -1;
    pid_t child = forkpty(&master, nullptr, nullptr, nullptr);
    if (child == 0) {
      int out = open(path("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(out, STDOUT_FILENO);
      execv(QMDICT_PATH, argv.data());
      _exit(127);
    }
    std::string shown;
    char buffer[4096];
    for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0;) shown.append(buffer, size_t(n));
    close(master);
    int raw = 0;
    waitpid(child, &raw, 0);
    *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return shown;
  };
  const std::vector<std::vector<std::string>> commands = {{"harvest"},
                                                          {"savings", path("empty.qmd")}};
  for (const std::vector<std::string>& command : commands) {
    SCOPED_TRACE(command[0]);
    std::string quoted;
    for (const std::string& word : command) quoted += "'" + word + "' ";
    const Run plain = qmdict(quoted + q("big.txt"));
    EXPECT_EQ(0, plain.status);
    EXPECT_EQ("", plain.err);
    if (command[0] == "harvest") {
      EXPECT_EQ("alphabetical\ninternationalisation\n", plain.out);
    }

    int status = -1;
    const std::string shown = onTerminal(command, "big.txt", &status);
    EXPECT_EQ(0, status);
    EXPECT_EQ(plain.out, readFile(path("out")));
    EXPECT_NE(shown.find("qmdict: big.txt: 0 of 6 MB read (0%)"), std::string::npos) << shown;
    // The line is drawn over itself and erased: after the last carriage return only blanks.
    const size_t lastReturn = shown.rfind('\r');
    ASSERT_NE(lastReturn, std::string::npos);
    EXPECT_EQ(shown.find_first_not_of(" \r", shown.rfind('\r', lastReturn - 1)),
              std::string::npos)
        << shown;
    EXPECT_EQ(shown.find('\n'), std::string::npos) << "the progress takes no line of its own";

    EXPECT_EQ("", onTerminal(command, "small.txt", &status));
    EXPECT_EQ(0, status);
  }
}

TEST_F(DictionaryTool, RefusalsAndFailures) {
  struct Case {
    const char* what;
    std::string arguments;
    int status;
    std::string err;  // the first line of standard error
  };
  writeFile(path("plain.qmd"), "not a dictionary at all");
  writeFile(path("d.qmd"), newDictionaryFile("\nword"));
  // A dictionary cut short: its header says 30 more bytes than there are, the last entry cut.
  const std::string cut = headerBytes(69, 102, 0, -388, 48, "") + "\xFF\nexcellent\nexco";
  writeFile(path("cut.qmd"), cut);
  std::string missing = path("missing.txt");
  const std::string missingReason = "qmdict: cannot read " + missing + ": No such file or directory";
  writeFile(path("words.txt"), "extraordinary additional");
  ASSERT_EQ(0, mkfifo(path("fifo").c_str(), 0600));
  const std::string notRegular = "qmdict: not a regular file: ";
  const std::string shorter = "qmdict: " + path("cut.qmd") + " is shorter than its header says";
  const Case cases[] = {
      {"words of a text file", "words " + q("plain.qmd"), 1,
       "qmdict: Not a dictionary file " + path("plain.qmd")},
      {"info of a missing file", "info " + q("missing.txt"), 1, missingReason},
      {"add to a text file", "add " + q("plain.qmd") + " " + q("d.qmd"), 1,
       "qmdict: Not a dictionary file " + path("plain.qmd")},
      {"add of a file that is missing", "add " + q("d.qmd") + " " + q("missing.txt"), 1,
       missingReason},
      {"add of a good file and a missing one", "add " + q("d.qmd") + " " + q("words.txt") + " " +
       q("missing.txt"), 1, missingReason},
      {"add of a missing file to a new DICT", "add " + q("new.qmd") + " " + q("missing.txt"), 1,
       missingReason},
      {"harvest of a missing file", "harvest " + q("missing.txt"), 1, missingReason},
      // Files that would never end, or wait for ever for a writer.
      {"harvest of a device", "harvest /dev/zero", 1, notRegular + "/dev/zero"},
      {"add of a device", "add " + q("d.qmd") + " /dev/zero", 1, notRegular + "/dev/zero"},
      {"harvest of a pipe without a writer", "harvest " + q("fifo"), 1, notRegular + path("fifo")},
      {"subtract of a pipe", "subtract " + q("d.qmd") + " " + q("fifo"), 1,
       notRegular + path("fifo")},
      {"words of a device", "words /dev/zero", 1, notRegular + "/dev/zero"},
      {"a device as DICT", "add /dev/zero " + q("words.txt"), 1, notRegular + "/dev/zero"},
      // A dictionary shorter than its header says: its cut-off last entry is no word.
      {"words of a cut dictionary", "words " + q("cut.qmd"), 1, shorter},
      {"info of a cut dictionary", "info " + q("cut.qmd"), 1, shorter},
      {"add to a cut dictionary", "add " + q("cut.qmd") + " " + q("words.txt"), 1, shorter},
      {"add of a cut dictionary", "add " + q("d.qmd") + " " + q("cut.qmd"), 1, shorter},
      {"no command", "", 2, "qmdict: a command is needed"},
      {"unknown command", "list " + q("d.qmd"), 2, "qmdict: unknown command"},
      {"--min below 2", "harvest --min 1 " + q("d.qmd"), 2,
       "qmdict: --min needs a whole number of at least 2"},
      {"--min not a number", "add --min x " + q("d.qmd") + " " + q("d.qmd"), 2,
       "qmdict: --min needs a whole number of at least 2"},
      {"--min without a value", "harvest --min", 2,
       "qmdict: --min needs a whole number of at least 2"},
      {"--min for words", "words --min 3 " + q("d.qmd"), 2,
       "qmdict: --min is not an option of this command"},
      {"add without FILE", "add " + q("d.qmd"), 2,
       "qmdict: DICT and at least one FILE are needed"},
      {"two files for words", "words " + q("d.qmd") + " " + q("d.qmd"), 2,
       "qmdict: one FILE is needed"},
      {"unknown option", "harvest --max 3 " + q("d.qmd"), 2, "qmdict: unknown option"},
  };
  for (const Case& c : cases) {
    Run run = qmdict(c.arguments);
    EXPECT_EQ(c.status, run.status) << c.what;
    EXPECT_EQ(c.err, run.err.substr(0, run.err.find('\n'))) << c.what;
    if (c.err == shorter) {
      EXPECT_EQ("", run.out) << c.what;
    }
  }
  EXPECT_EQ("not a dictionary at all", readFile(path("plain.qmd")));
  EXPECT_EQ(newDictionaryFile("\nword"), readFile(path("d.qmd")));
  EXPECT_EQ(cut, readFile(path("cut.qmd")));
  EXPECT_FALSE(std::filesystem::exists(path("new.qmd"))) << "a failed run made DICT";
}

// A FILE or DICT that may not be read is named with the system's reason. Run as an ordinary
// user (nobody, when the tests run as root: root reads every file).
TEST_F(DictionaryTool, AFileThatMayNotBeReadIsNamedWithTheReason) {
  char dir[] = "/tmp/qm-qmdict-unreadable-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string d = std::string(dir) + "/d.qmd", secret = std::string(dir) + "/secret.txt";
  writeFile(d, newDictionaryFile("\nword"));
  writeFile(secret, "extraordinary additional");
  std::string as;
  if (geteuid() == 0) {
    if (std::system("command -v setpriv >/dev/null") != 0) GTEST_SKIP() << "no setpriv";
    ASSERT_EQ(0, chown(dir, 65534, 65534));
    ASSERT_EQ(0, chown(d.c_str(), 65534, 65534));
    as = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
  }
  ASSERT_EQ(0, chmod(secret.c_str(), 0));
  const std::string run = as + "'" + QMDICT_PATH + "' ";
  struct Case {
    std::string arguments;
    std::string unreadable;
  };
  const Case cases[] = {{"add '" + d + "' '" + secret + "'", secret},
                        {"harvest '" + secret + "'", secret}};
  for (const Case& c : cases) {
    std::string command = run + c.arguments + " 2>&1";
    std::string said;
    FILE* p = popen(command.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char buffer[512];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, p)) said.append(buffer, n);
    const int status = pclose(p);
    EXPECT_EQ(1, WIFEXITED(status) ? WEXITSTATUS(status) : -1) << c.arguments;
    EXPECT_EQ("qmdict: cannot read " + c.unreadable + ": Permission denied\n", said) << c.arguments;
  }
  // The same for DICT.
  ASSERT_EQ(0, chmod(d.c_str(), 0));
  std::string command = run + "add '" + d + "' /dev/null 2>&1";
  FILE* p = popen(command.c_str(), "r");
  ASSERT_NE(p, nullptr);
  char buffer[512];
  std::string said;
  while (size_t n = std::fread(buffer, 1, sizeof buffer, p)) said.append(buffer, n);
  pclose(p);
  EXPECT_EQ("qmdict: cannot read " + d + ": Permission denied\n", said);
  ASSERT_EQ(0, chmod(d.c_str(), 0600));
  EXPECT_EQ(newDictionaryFile("\nword"), readFile(d));
  std::filesystem::remove_all(dir);
}

// Words that do not fit are dropped: the run fails, and DICT keeps what it held.
TEST_F(DictionaryTool, AFullWordListFailsTheRun) {
  std::string full = listOf(manyWords(5000, 10, 'a'));
  std::string more = listOf(manyWords(5000, 10, 'b'));
  writeFile(path("d.qmd"), newDictionaryFile(full));
  writeFile(path("more.qmd"), newDictionaryFile(more));
  Run add = qmdict("add " + q("d.qmd") + " " + q("more.qmd"));
  EXPECT_EQ(1, add.status);
  EXPECT_NE(std::string::npos, add.err.find("Buffer Full")) << add.err;
  EXPECT_TRUE(readFile(path("d.qmd")) == newDictionaryFile(full));
}

// A text far larger than the list fills it with every chunk it is read in: one message, then
// one line at the end that counts the chunks cut.
TEST_F(DictionaryTool, AHugeTextSaysBufferFullOnceAndCountsTheChunksCut) {
  std::vector<std::string> words = manyWords(40000, 10, 'a');
  std::string text;
  for (size_t i = words.size(); i-- > 0;) text += words[i] + " ";  // each chunk sorts first
  writeFile(path("huge.txt"), text);
  Run run = qmdict("harvest " + q("huge.txt"));
  EXPECT_EQ(1, run.status);
  const std::string first = "qmdict: Quillmate Buffer Full in joinBuf\n";
  ASSERT_EQ(0u, run.err.find(first)) << run.err;
  const std::string rest = run.err.substr(first.size());
  int chunks = 0;
  ASSERT_EQ(1, std::sscanf(rest.c_str(), "qmdict: the word list was full: %d chunks were cut\n",
                           &chunks))
      << run.err;
  EXPECT_GT(chunks, 2);
  EXPECT_EQ(rest.size() - 1, rest.find('\n')) << "more than two lines: " << run.err;
}

// Holds the lock a running quillmate holds on `lockFile`, in a child process, until released.
class LockHolder {
 public:
  explicit LockHolder(const std::string& lockFile) {
    int ready[2], hold[2];
    if (pipe(ready) != 0 || pipe(hold) != 0) return;
    child_ = fork();
    if (child_ == 0) {
      close(ready[0]);
      close(hold[1]);
      std::string why;
      char locked = os::lockForProcess(lockFile.c_str(), &why) == os::LockResult::kLocked;
      if (write(ready[1], &locked, 1) != 1) _exit(1);
      char byte;
      while (read(hold[0], &byte, 1) > 0) {
      }
      _exit(0);
    }
    close(ready[1]);
    close(hold[0]);
    release_ = hold[1];
    char locked = 0;
    locked_ = read(ready[0], &locked, 1) == 1 && locked;
    close(ready[0]);
  }
  ~LockHolder() {
    if (release_ >= 0) close(release_);
    if (child_ > 0) waitpid(child_, nullptr, 0);
  }
  bool locked() const { return locked_; }

 private:
  pid_t child_ = -1;
  int release_ = -1;
  bool locked_ = false;
};

// Beside a running quillmate (its lock held in the data directory it uses, or in DICT's own
// directory) qmdict writes DICT all the same, quillmate's next save merging it in, and says
// so; without one it says nothing.
TEST_F(DictionaryTool, BesideARunningQuillmateItSaysItsNextSaveKeepsTheWords) {
  std::filesystem::create_directories(path("data/quillmate"));
  std::filesystem::create_directories(path("own"));
  writeFile(path("more.qmd"), newDictionaryFile("\nadded"));
  const std::string said = "qmdict: quillmate is running; its next save keeps these words\n";
  struct Case {
    const char* what;
    std::string lockFile;  // "" none held
    std::string err;
  };
  const Case cases[] = {
      {"no quillmate", "", ""},
      {"a quillmate on the data directory", path("data/quillmate/quillmat.lck"), said},
      {"a quillmate on DICT's directory", path("own/quillmat.lck"), said},
      {"a lock file nobody holds", "", ""},
  };
  writeFile(path("own/quillmat.lck"), "");
  for (const Case& c : cases) {
    std::filesystem::remove(path("own/d.qmd"));
    std::unique_ptr<LockHolder> holder;
    if (!c.lockFile.empty()) {
      holder = std::make_unique<LockHolder>(c.lockFile);
      ASSERT_TRUE(holder->locked()) << c.what;
    }
    Run add = qmdict("add " + q("own/d.qmd") + " " + q("more.qmd"));
    EXPECT_EQ(0, add.status) << c.what;
    EXPECT_EQ(c.err, add.err) << c.what;
    EXPECT_EQ(newDictionaryFile("\nadded"), readFile(path("own/d.qmd"))) << c.what;
  }
}

TEST_F(DictionaryTool, VersionAnswers) {
  Run run = qmdict("--version");
  EXPECT_EQ(0, run.status);
  EXPECT_EQ(0u, run.out.find("qmdict ")) << run.out;
  EXPECT_EQ("", run.err);
}

TEST_F(DictionaryTool, HelpDescribesEveryCommand) {
  Run run = qmdict("--help");
  EXPECT_EQ(0, run.status);
  for (const char* word : {"words FILE", "info FILE", "add [--min N] DICT FILE...",
                           "subtract [--min N] DICT FILE...", "harvest [--min N] FILE",
                           "default 9", "Exit status"}) {
    EXPECT_NE(std::string::npos, run.out.find(word)) << word;
  }
  EXPECT_EQ(0, qmdict("add --help").status);
}

}  // namespace
}  // namespace qm::test
