// qmdict: the dictionary-file operations from the command line, for building dictionaries in
// batch and for tests. Every message the operations show is printed on standard error.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dictionary/added_dictionary_list.h"
#include "dictionary/dictionary_file.h"
#include "dictionary/loaded_dictionary.h"
#include "dictionary/word_harvest.h"
#include "engine/dictionary_buffer.h"
#include "engine/engine_state.h"
#include "engine/show_message.h"
#include "os/data_directory.h"
#include "os/file_system.h"
#include "os/open_file.h"
#include "os/private_directory.h"
#include "programs/qmdict/progress_line.h"
#include "programs/qmdict/savings.h"
#include "programs/qmdict/utf8_arguments.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

constexpr const char* kLockFile = "quillmat.lck";  // held by a running quillmate

constexpr const char* kUsage =
    "Usage: qmdict COMMAND [ARGUMENTS]\n"
    "\n"
    "Commands:\n"
    "  words FILE                       print the entries of dictionary file FILE, one per\n"
    "                                   line, in stored order\n"
    "  info FILE                        print the header fields of dictionary file FILE,\n"
    "                                   one 'name value' per line\n"
    "  add [--min N] DICT FILE...       load DICT (an empty list when it does not exist),\n"
    "                                   merge in every FILE (a dictionary file's entries, or\n"
    "                                   the words of a text file), and save DICT\n"
    "  subtract [--min N] DICT FILE...  the same, removing the entries or words of every FILE\n"
    "  harvest [--min N] FILE           print the words found in text file FILE, sorted,\n"
    "                                   each once\n"
    "  savings [OPTIONS] DICT TEXT...   replay every TEXT as typed with Quillmate by a user\n"
    "                                   who takes every completion of the word at once, and\n"
    "                                   print the keys it saves, one figure per line\n"
    "\n"
    "Options:\n"
    "  --min N    shortest word taken from a text file (at least 2; default 9)\n"
    "  --help     print this text\n"
    "  --version  print the version\n"
    "\n"
    "Options of savings (the program's defaults unless --options reads them from a\n"
    "quillmat.opt; DICT is read, never written, and a DICT that does not exist is an\n"
    "empty list):\n"
    "  --min-length N  shortest word learned (at least 2; default 9); --min N too\n"
    "  --threshold N   characters typed before the popup opens (at least 1; default 2)\n"
    "  --limit N       most entries the popup shows (at least 1; default 5)\n"
    "  --letterpp      Letter ++: a letter past the entries chooses the last one\n"
    "  --ignore-case   Ignore Lead Char. Case\n"
    "  --no-learn      learn no word while replaying\n"
    "  --options FILE  take the options from FILE, a quillmat.opt\n"
    "  --choices       print each choice first: 'choice OFFSET LETTER WORD'\n"
    "\n"
    "Messages go to standard error, each beginning with 'qmdict: '. Exit status: 0 on\n"
    "success, 1 when an operation failed, a file was refused (for example 'Not a\n"
    "dictionary file'; a pipe or device: 'not a regular file'; 'cannot read FILE:' and\n"
    "the system's reason; a dictionary 'shorter than its header says') or the word list\n"
    "was full (words were dropped), 2 on a usage\n"
    "error. add and subtract write DICT only when every FILE could be read and the list\n"
    "held them all, and then whole or not at all. What another program wrote into DICT\n"
    "meanwhile is merged in; beside a running quillmate, whose next save keeps these\n"
    "words, qmdict says so.\n";

// A merge that ran out of room dropped words: the run has failed even where the operation
// reports success.
bool bufferFull = false;
// A large text fills the list again with every chunk it is read in: the first such message
// is printed, the rest are counted and summed up in one line at the end.
int bufferFullMessages = 0;

int16_t printMessage(const char* text, const char*) {
  const bool full = std::strstr(text, "Buffer Full") != nullptr;
  if (full) {
    bufferFull = true;
    if (++bufferFullMessages > 1) return qm::kAnswerYes;
  }
  qmdict::clearProgressLine();
  std::fprintf(stderr, "qmdict: %s\n", text);
  return qm::kAnswerYes;
}

void printBufferFullSummary() {
  if (bufferFullMessages > 1)
    std::fprintf(stderr, "qmdict: the word list was full: %d chunks were cut\n",
                 bufferFullMessages);
}

void complain(const char* text, const char* path) {
  std::fprintf(stderr, "qmdict: %s %s\n", text, path);
}

int usageError(const char* text) {
  std::fprintf(stderr, "qmdict: %s\n%s", text, kUsage);
  return kExitUsage;
}

// Prints the entries of a word list, one per line: the pieces between newlines, empty ones
// passed over, every byte as stored.
void printEntries(const char* text, size_t length) {
  size_t start = 0;
  for (size_t i = 0; i <= length; ++i) {
    if (i == length || text[i] == '\n') {
      if (i > start) {
        std::fwrite(text + start, 1, i - start, stdout);
        std::fputc('\n', stdout);
      }
      start = i + 1;
    }
  }
}

// A work list that frees itself.
struct OwnedList {
  qm::DictionaryBuffer* list = qm::createDictionaryBuffer();
  ~OwnedList() { qm::releaseDictionaryBuffer(list); }
};

int finishOutput(int status) {
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "qmdict: cannot write the output\n");
    return kExitFailed;
  }
  return status;
}

// Whether `path` can be read as a FILE operand: a regular file that opens for reading. A
// pipe or device is refused (it could go on for ever, or wait for a writer), and a file
// that cannot be read is named with the system's reason; both are said.
bool readableFile(const char* path) {
  os::PathInfo info;
  if (os::pathInfo(path, &info) && !info.regularFile) {
    complain("not a regular file:", path);
    return false;
  }
  std::string why;
  std::FILE* stream = os::openFile(path, os::OpenMode::kReadRegular, &why);
  if (stream == nullptr) {
    std::fprintf(stderr, "qmdict: cannot read %s: %s\n", path, why.c_str());
    return false;
  }
  std::fclose(stream);
  return true;
}

// Whether `path` is a readable dictionary file holding all the text its header announces.
// Says what it is not.
bool wholeDictionary(const char* path) {
  if (!readableFile(path)) return false;
  switch (qm::examineDictionaryFile(path)) {
    case qm::DictionaryFileState::kWhole:
      return true;
    case qm::DictionaryFileState::kTruncated:
      std::fprintf(stderr, "qmdict: %s is shorter than its header says\n", path);
      return false;
    default:
      complain("Not a dictionary file", path);
      return false;
  }
}

int runWords(const char* path) {
  if (!wholeDictionary(path)) return kExitFailed;
  OwnedList work;
  if (work.list == nullptr) {
    qm::showMessage("Memory Allocation Error", "");
    return kExitFailed;
  }
  int16_t result = qm::loadDictionary(work.list, path);
  if (result == 1) return kExitFailed;
  printEntries(work.list->text, work.list->textLength);
  if (result != 0) complain("read error in", path);
  return finishOutput(result == 0 ? kExitOk : kExitFailed);
}

int runInfo(const char* path) {
  if (!wholeDictionary(path)) return kExitFailed;
  qm::DictionaryFileHeader header;
  FILE* stream = qm::openDictionaryFile(path, &header);
  if (stream == nullptr) return kExitFailed;
  std::fclose(stream);
  char label[qm::kLabelSize + 1];
  std::memcpy(label, header.label, qm::kLabelSize);
  label[qm::kLabelSize] = 0;
  std::printf("textOffset %u\n", static_cast<unsigned>(header.textOffset));
  std::printf("formatCode %u\n", static_cast<unsigned>(header.formatCode));
  std::printf("extraBlockCount %u\n", static_cast<unsigned>(header.extraBlockCount));
  std::printf("signature %ld\n", static_cast<long>(header.signature));
  std::printf("label %s\n", label);
  std::printf("textBytes %u\n", static_cast<unsigned>(header.textBytes));
  return finishOutput(kExitOk);
}

bool fileExists(const char* path) {
  struct stat st;
  return stat(path, &st) == 0 || errno != ENOENT;
}

// What DICT held when it was loaded, for the save to see what others wrote since.
qm::LoadedDictionary loadedDictionary;

// A DICT that another program made no dictionary file while qmdict worked stays as it is.
bool refuseSetAside(const char* path) {
  complain("Not a dictionary file", path);
  return false;
}

// The lock of quillmate's data directory, or of DICT's own directory (where a quillmate
// keeps its data, DICT among them).
std::string lockBeside(const char* file) {
  std::string path = file;
  size_t end = path.find_last_of(os::kPathSeparators);
  return end == std::string::npos ? std::string(kLockFile) : path.substr(0, end + 1) + kLockFile;
}

// Whether a running quillmate holds its data directory, the one it uses or DICT's: its next
// save then merges what qmdict wrote with what it learned.
bool quillmateHolds(const char* dictPath) {
  std::string unused;
  std::string dataDirectory = os::programDataDirectory(&unused);
  return (!dataDirectory.empty() &&
          os::lockHeldByAnother((dataDirectory + kLockFile).c_str())) ||
         os::lockHeldByAnother(lockBeside(dictPath).c_str());
}

// add and subtract: load DICT, apply every FILE, save DICT.
int runMerge(bool adding, const char* dictPath, char** files, int fileCount) {
  OwnedList work;
  if (work.list == nullptr) {
    qm::showMessage("Memory Allocation Error", "");
    return kExitFailed;
  }
  if (fileExists(dictPath)) {
    // A DICT that is not whole would be saved with the part that was read, or never end.
    if (!wholeDictionary(dictPath)) return kExitFailed;
    int16_t loaded = qm::loadDictionary(work.list, dictPath);
    if (loaded != 0) {
      // Saving a list that did not load whole would lose words of DICT.
      if (loaded == 16) complain("read error in", dictPath);
      return kExitFailed;
    }
  }
  qm::rememberDictionaryFile(&loadedDictionary, dictPath, work.list);
  // A file that cannot be read is refused before anything is done: the operations would
  // pass over a text file they cannot open and still report success, and DICT must not
  // change (nor be made) by a run that fails.
  int status = kExitOk;
  for (int i = 0; i < fileCount; ++i) {
    // A dictionary file cut short would bring its cut-off last entry in as a word.
    const bool usable = qm::isDictionaryFile(files[i]) ? wholeDictionary(files[i])
                                                       : readableFile(files[i]);
    if (!usable) status = kExitFailed;
  }
  if (status != kExitOk) return status;
  qm::AddedDictionaryList added(work.list);
  for (int i = 0; i < fileCount; ++i) {
    const char* path = files[i];
    qmdict::beginProgress(path);
    int16_t result = adding ? added.addDictionaryFile(path) : qm::subtractFile(work.list, path);
    qmdict::endProgress();
    if (result != 0) {
      if (result == 16) complain("read error in", path);
      status = kExitFailed;
    }
  }
  if (status != kExitOk) return status;  // DICT stays as it was
  if (bufferFull) return kExitFailed;
  // A failed save says so itself ("Cannot write file ..."), leaving DICT whole. What another
  // program wrote into DICT meanwhile is merged in.
  if (qm::saveDictionaryKeepingOthers(work.list, dictPath, &loadedDictionary,
                                      refuseSetAside) != 0) {
    return kExitFailed;
  }
  if (quillmateHolds(dictPath)) {
    std::fprintf(stderr, "qmdict: quillmate is running; its next save keeps these words\n");
  }
  return bufferFull ? kExitFailed : kExitOk;
}

int runHarvest(const char* path, int16_t minimum) {
  if (!readableFile(path)) return kExitFailed;
  char* words = static_cast<char*>(std::malloc(qm::kTextCapacity));
  if (words == nullptr) {
    qm::showMessage("Memory Allocation Error", "");
    return kExitFailed;
  }
  uint16_t length;
  qmdict::beginProgress(path);
  int16_t result = qm::harvestWords(path, words, &length, minimum);
  qmdict::endProgress();
  printEntries(words, length);
  std::free(words);
  if (result == 16) complain("read error in", path);
  return finishOutput(result == 0 && !bufferFull ? kExitOk : kExitFailed);
}

bool parseMinimum(const char* text, int16_t* value) {
  if (text == nullptr || *text == 0) return false;
  char* end = nullptr;
  errno = 0;
  long v = std::strtol(text, &end, 10);
  if (errno != 0 || *end != 0 || v < 2 || v > 32767) return false;
  *value = static_cast<int16_t>(v);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  argv = qm::utf8Arguments(argc, argv);
  qm::setMessageHandler(printMessage);
  std::atexit(printBufferFullSummary);
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) {
      std::fputs(kUsage, stdout);
      return finishOutput(kExitOk);
    }
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("qmdict %s\n", QM_VERSION);
    return finishOutput(kExitOk);
  }
  if (argc < 2) return usageError("a command is needed");
  const char* command = argv[1];
  if (std::strcmp(command, "savings") == 0) return qmdict::runSavings(argc - 2, argv + 2, usageError);

  // Options come before the operands; "--" ends them.
  int16_t minimum = 9;
  bool minimumGiven = false;
  int at = 2;
  while (at < argc && argv[at][0] == '-' && argv[at][1] != 0) {
    if (std::strcmp(argv[at], "--") == 0) {
      ++at;
      break;
    }
    if (std::strcmp(argv[at], "--min") == 0) {
      if (at + 1 >= argc || !parseMinimum(argv[at + 1], &minimum)) {
        return usageError("--min needs a whole number of at least 2");
      }
      minimumGiven = true;
      at += 2;
      continue;
    }
    return usageError("unknown option");
  }
  char** operands = argv + at;
  int operandCount = argc - at;
  qm::engineState.settings.minWordLength = minimum;

  if (std::strcmp(command, "words") == 0 || std::strcmp(command, "info") == 0) {
    if (minimumGiven) return usageError("--min is not an option of this command");
    if (operandCount != 1) return usageError("one FILE is needed");
    return command[0] == 'w' ? runWords(operands[0]) : runInfo(operands[0]);
  }
  if (std::strcmp(command, "add") == 0 || std::strcmp(command, "subtract") == 0) {
    if (operandCount < 2) return usageError("DICT and at least one FILE are needed");
    return runMerge(command[0] == 'a', operands[0], operands + 1, operandCount - 1);
  }
  if (std::strcmp(command, "harvest") == 0) {
    if (operandCount != 1) return usageError("one FILE is needed");
    return runHarvest(operands[0], minimum);
  }
  return usageError("unknown command");
}
