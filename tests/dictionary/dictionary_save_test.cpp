// Saving: the bytes a save leaves, what it keeps of the file it replaces, file modes, and
// that a failed save never damages the dictionary that was there.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "dictionary/dictionary_file.h"
#include "tests/dictionary/test_support.h"

namespace qm::test {
namespace {

using DictionarySave = DictionaryTestBase;

// Names in the directory, so that a test can see that no half-written file was left.
std::vector<std::string> namesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(DictionarySave, EmptyListToANewPathIsTheBareHeader) {
  ListPtr list = makeList();
  ASSERT_EQ(0, saveDictionary(list.get(), path("new.qmd").c_str()));
  EXPECT_EQ(newDictionaryFile(""), readFile(path("new.qmd")));
  EXPECT_EQ(69u, readFile(path("new.qmd")).size());
  EXPECT_EQ(0600u, fileMode(path("new.qmd")));
  EXPECT_EQ(std::vector<std::string>{"new.qmd"}, namesIn(dir()));
}

TEST_F(DictionarySave, WhatASaveKeepsOfTheFileItReplaces) {
  struct Case {
    const char* what;
    std::string before;    // the file at the path before the save
    std::string expected;  // the file after saving "\napple\nbanana"
  };
  const std::string text = "\napple\nbanana";
  std::string blocks(169, '\0');
  for (size_t i = 0; i < blocks.size(); ++i) blocks[i] = static_cast<char>(0xA0 + i % 7);
  std::string labelled = headerBytes(237, 7, 2, -388, 0, "my words");
  labelled[50] = 'r';  // a reserved byte
  std::string labelledAfter = labelled;
  labelledAfter[42] = static_cast<char>(text.size());
  std::string wrapped = headerBytes(53, 102, 780, -388, 0);
  const Case cases[] = {
      {"a longer dictionary: the file ends after the new text",
       newDictionaryFile("\napple\nbanana\ncherry\ndamson\nelderberry"), newDictionaryFile(text)},
      {"blocks, formatCode, label and reserved bytes are kept", labelled + blocks + "\nold",
       labelledAfter + blocks + text},
      {"blocks the file does not hold read as zeros", labelled + blocks.substr(0, 20),
       labelledAfter + blocks.substr(0, 20) + std::string(149, '\0') + text},
      {"an offset wrapped into the header is not kept", wrapped + "\nold",
       newDictionaryFile(text)},
      {"... even one that would put the text over the signature",
       headerBytes(1, 102, 15603, -388, 3) + "\nold", newDictionaryFile(text)},
      {"a plain text file named .QMD is replaced", "apple banana cherry", newDictionaryFile(text)},
  };
  for (const Case& c : cases) {
    writeFile(path("d.QMD"), c.before);
    ListPtr list = makeList(text);
    ASSERT_EQ(0, saveDictionary(list.get(), path("d.QMD").c_str())) << c.what;
    EXPECT_TRUE(readFile(path("d.QMD")) == c.expected) << c.what;
    EXPECT_EQ(std::vector<std::string>{"d.QMD"}, namesIn(dir())) << c.what;
  }
  EXPECT_TRUE(shownMessages.empty());
}

TEST_F(DictionarySave, SaveThenLoadGivesTheSameList) {
  std::vector<std::string> lists = {"", "\na", "\nApple\napple\nbanana", ""};
  std::string full;
  for (int i = 0; full.size() < 59999; ++i) full += "\n" + std::to_string(100000000 + i);
  lists.push_back(full.substr(0, full.rfind('\n', 59999)));
  full.resize(59999);  // a list the word list can reach by learning: 59,999 bytes
  lists.push_back(full);
  for (const std::string& text : lists) {
    ListPtr list = makeList(text);
    ASSERT_EQ(0, saveDictionary(list.get(), path("d.qmd").c_str()));
    ListPtr loaded = makeList("\nsomething else");
    ASSERT_EQ(0, loadDictionary(loaded.get(), path("d.qmd").c_str()));
    EXPECT_EQ(text.size(), loaded->textLength);
    EXPECT_TRUE(textOf(*loaded) == text) << "length " << text.size();
  }
}

TEST_F(DictionarySave, AnExistingFileKeepsItsMode) {
  for (unsigned mode : {0644u, 0640u, 0600u, 0664u}) {
    writeFile(path("d.qmd"), newDictionaryFile("\nold"));
    chmod(path("d.qmd").c_str(), mode);
    ListPtr list = makeList("\nnew\nwords");
    ASSERT_EQ(0, saveDictionary(list.get(), path("d.qmd").c_str()));
    EXPECT_EQ(mode, fileMode(path("d.qmd")));
    writeFile(path("t.txt"), "plain text");
    chmod(path("t.txt").c_str(), mode);
    ASSERT_EQ(0, saveDictionary(list.get(), path("t.txt").c_str()));
    EXPECT_EQ(mode, fileMode(path("t.txt")));
  }
}

TEST_F(DictionarySave, AFileOfAnotherUserKeepsItsOwner) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  writeFile(path("d.qmd"), newDictionaryFile("\nold"));
  ASSERT_EQ(0, chown(path("d.qmd").c_str(), 65534, 65534));
  chmod(path("d.qmd").c_str(), 0666);
  ListPtr list = makeList("\nnew");
  ASSERT_EQ(0, saveDictionary(list.get(), path("d.qmd").c_str()));
  struct stat st;
  ASSERT_EQ(0, stat(path("d.qmd").c_str(), &st));
  EXPECT_EQ(65534u, st.st_uid);
  EXPECT_EQ(65534u, st.st_gid);
  EXPECT_EQ(0666u, st.st_mode & 07777);
  EXPECT_EQ(newDictionaryFile("\nnew"), readFile(path("d.qmd")));
}

TEST_F(DictionarySave, ThroughASymbolicLinkTheLinkStays) {
  writeFile(path("real.qmd"), newDictionaryFile("\nold"));
  ASSERT_EQ(0, symlink("real.qmd", path("link.qmd").c_str()));
  ListPtr list = makeList("\nnew");
  ASSERT_EQ(0, saveDictionary(list.get(), path("link.qmd").c_str()));
  EXPECT_TRUE(std::filesystem::is_symlink(path("link.qmd")));
  EXPECT_EQ(newDictionaryFile("\nnew"), readFile(path("real.qmd")));
}

// The fault test: the file system refuses the new file's bytes half-way (the file size limit
// stands for a full disk). The result is 16 and the old dictionary is untouched.
TEST_F(DictionarySave, AWriteThatFailsHalfWayLeavesTheOldDictionary) {
  std::string oldFile = newDictionaryFile("\nolder\nwords\nthat\nmust\nsurvive");
  writeFile(path("d.qmd"), oldFile);
  std::string big;
  for (int i = 0; big.size() < 50000; ++i) big += "\nword" + std::to_string(100000 + i);
  ListPtr list = makeList(big);

  struct sigaction ignore = {}, previous;
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &previous);
  struct rlimit oldLimit;
  getrlimit(RLIMIT_FSIZE, &oldLimit);
  struct rlimit small = oldLimit;
  small.rlim_cur = 8192;
  ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &small));
  int16_t result = saveDictionary(list.get(), path("d.qmd").c_str());
  setrlimit(RLIMIT_FSIZE, &oldLimit);
  sigaction(SIGXFSZ, &previous, nullptr);

  EXPECT_EQ(16, result);
  EXPECT_TRUE(readFile(path("d.qmd")) == oldFile);
  EXPECT_EQ(std::vector<std::string>{"d.qmd"}, namesIn(dir()));
  // And the same list saves whole once there is room.
  ASSERT_EQ(0, saveDictionary(list.get(), path("d.qmd").c_str()));
  EXPECT_TRUE(readFile(path("d.qmd")) == newDictionaryFile(big));
}

TEST_F(DictionarySave, AWriteErrorOnADeviceIsReported) {
  // /dev/full is no regular file: it is written in place, never renamed over.
  ListPtr list = makeList("\napple");
  EXPECT_EQ(16, saveDictionary(list.get(), "/dev/full"));
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
}

// A directory that admits no new file: read-only for an ordinary user, immutable for root.
class LockedDirectory {
 public:
  explicit LockedDirectory(const std::string& dir) : dir_(dir) {
    if (geteuid() == 0) {
      std::string command = "chattr +i '" + dir + "' 2>/dev/null";
      immutable_ = std::system(command.c_str()) == 0;
    } else {
      chmod(dir.c_str(), 0555);
    }
    std::string probe = dir + "/probe";
    FILE* f = std::fopen(probe.c_str(), "wb");
    locked_ = f == nullptr;
    if (f != nullptr) {
      std::fclose(f);
      std::remove(probe.c_str());
    }
  }
  ~LockedDirectory() {
    if (immutable_) {
      std::string command = "chattr -i '" + dir_ + "'";
      if (std::system(command.c_str()) != 0) ADD_FAILURE() << "cannot unlock " << dir_;
    } else {
      chmod(dir_.c_str(), 0700);
    }
  }
  bool locked() const { return locked_; }

 private:
  std::string dir_;
  bool immutable_ = false;
  bool locked_ = false;
};

// Where no new file can be made (a directory without free inodes stands for it), a file is
// rewritten in place only when the new content needs no more room than it has: a longer one
// could tear half-way, so it is refused and kept whole.
TEST_F(DictionarySave, WhereNoNewFileCanBeMadeOnlyAFileLongEnoughIsRewrittenInPlace) {
  std::string lockedDir = path("locked");
  ASSERT_EQ(0, mkdir(lockedDir.c_str(), 0700));
  std::string blocks(85, 'B');  // the gap byte and one block
  const std::string longer = headerBytes(153, 5, 1, -388, 0, "kept") + blocks + "\nlonger\nold\ntext";
  struct Case {
    const char* name;
    std::string before;
    std::string after;   // "" when the file must stay as it was
    int16_t result;
  };
  const Case cases[] = {
      {"d.qmd", longer, headerBytes(153, 5, 1, -388, 4, "kept") + blocks + "\nnew", 0},
      {"t.txt", std::string(80, 't'), newDictionaryFile("\nnew"), 0},
      {"short.txt", "plain", "", 1},
      {"short.qmd", newDictionaryFile("\nab"), "", 1},
  };
  for (const Case& c : cases) {
    writeFile(lockedDir + "/" + c.name, c.before);
    chmod((lockedDir + "/" + c.name).c_str(), 0640);
  }
  std::vector<std::string> expectedMessages;
  {
    LockedDirectory lock(lockedDir);
    if (!lock.locked()) GTEST_SKIP() << "no way to lock a directory here";
    ListPtr list = makeList("\nnew");
    for (const Case& c : cases) {
      std::string file = lockedDir + "/" + c.name;
      EXPECT_EQ(c.result, saveDictionary(list.get(), file.c_str())) << c.name;
      if (c.result != 0) expectedMessages.push_back("Cannot write file " + file.substr(0, 58));
    }
    // A new path in that directory cannot be saved at all: the file cannot be made.
    std::string other = lockedDir + "/other.qmd";
    EXPECT_EQ(1, saveDictionary(list.get(), other.c_str()));
    expectedMessages.push_back("Cannot open file " + other.substr(0, 58));
  }
  for (const Case& c : cases) {
    std::string file = lockedDir + "/" + c.name;
    EXPECT_TRUE(readFile(file) == (c.after.empty() ? c.before : c.after)) << c.name;
    EXPECT_EQ(0640u, fileMode(file)) << c.name;
  }
  EXPECT_EQ(expectedMessages, shownMessages);
}

TEST_F(DictionarySave, AFileWeMayNotWriteIsLeftAlone) {
  if (geteuid() == 0) GTEST_SKIP() << "root may write any file";
  writeFile(path("d.qmd"), newDictionaryFile("\nold"));
  writeFile(path("t.txt"), "plain");
  chmod(path("d.qmd").c_str(), 0444);
  chmod(path("t.txt").c_str(), 0444);
  ListPtr list = makeList("\nnew");
  // The dictionary file fails to open for update, then to be created: two messages.
  EXPECT_EQ(1, saveDictionary(list.get(), path("d.qmd").c_str()));
  EXPECT_EQ(2u, shownMessages.size());
  EXPECT_EQ(1, saveDictionary(list.get(), path("t.txt").c_str()));
  EXPECT_EQ(3u, shownMessages.size());
  EXPECT_EQ(newDictionaryFile("\nold"), readFile(path("d.qmd")));
  EXPECT_EQ("plain", readFile(path("t.txt")));
}

// A file that cannot be made at all could not be opened, as the message has always said.
TEST_F(DictionarySave, ANewFileInAMissingDirectoryIsRefused) {
  ListPtr list = makeList("\nnew");
  const std::string file = path("no/such/dir.qmd");
  EXPECT_EQ(1, saveDictionary(list.get(), file.c_str()));
  EXPECT_EQ(std::vector<std::string>{"Cannot open file " + file.substr(0, 58)}, shownMessages);
}

}  // namespace
}  // namespace qm::test
