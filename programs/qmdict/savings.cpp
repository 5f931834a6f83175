#include "programs/qmdict/savings.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dictionary/dictionary_file.h"
#include "engine/dictionary_buffer.h"
#include "engine/engine_state.h"
#include "engine/show_message.h"
#include "os/file_system.h"
#include "programs/qmdict/progress_line.h"
#include "programs/qmdict/savings_replay.h"
#include "settings/apply_options.h"
#include "settings/options_record.h"

namespace qmdict {

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;

struct SavingsOptions {
  const char* optionsFile = nullptr;
  int minLength = 0;   // 0: not given
  int threshold = 0;
  int limit = 0;
  bool letterPlusPlus = false;
  bool ignoreCase = false;
  bool learn = true;
  bool listChoices = false;
};

bool parseNumber(const char* text, long lowest, int* value) {
  if (text == nullptr || *text == 0) return false;
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(text, &end, 10);
  if (errno != 0 || *end != 0 || v < lowest || v > INT16_MAX) return false;
  *value = static_cast<int>(v);
  return true;
}

// The options that take a number: the name, the least value, where it goes, the complaint.
struct NumberOption {
  const char* name;
  long lowest;
  int SavingsOptions::*field;
  const char* complaint;
};
constexpr NumberOption kNumberOptions[] = {
    {"--min-length", 2, &SavingsOptions::minLength, "--min-length needs a whole number of at least 2"},
    {"--min", 2, &SavingsOptions::minLength, "--min needs a whole number of at least 2"},
    {"--threshold", 1, &SavingsOptions::threshold, "--threshold needs a whole number of at least 1"},
    {"--limit", 1, &SavingsOptions::limit, "--limit needs a whole number of at least 1"},
};

// The options that take no value, and what each switches.
struct FlagOption {
  const char* name;
  bool SavingsOptions::*field;
  bool value;
};
constexpr FlagOption kFlagOptions[] = {
    {"--letterpp", &SavingsOptions::letterPlusPlus, true},
    {"--ignore-case", &SavingsOptions::ignoreCase, true},
    {"--no-learn", &SavingsOptions::learn, false},
    {"--choices", &SavingsOptions::listChoices, true},
};

// Reads the options before the operands ("--" ends them). Returns the index of the first
// operand, or -1 after a usage error, whose status is in *status.
int parseOptions(int count, char** args, SavingsOptions* options,
                 int (*usageError)(const char*), int* status) {
  int at = 0;
  while (at < count && args[at][0] == '-' && args[at][1] != 0) {
    const char* arg = args[at];
    if (std::strcmp(arg, "--") == 0) return at + 1;
    bool known = false;
    for (const NumberOption& o : kNumberOptions) {
      if (std::strcmp(arg, o.name) != 0) continue;
      if (at + 1 >= count || !parseNumber(args[at + 1], o.lowest, &(options->*o.field))) {
        *status = usageError(o.complaint);
        return -1;
      }
      at += 2;
      known = true;
      break;
    }
    for (const FlagOption& o : kFlagOptions) {
      if (known || std::strcmp(arg, o.name) != 0) continue;
      options->*o.field = o.value;
      ++at;
      known = true;
    }
    if (!known && std::strcmp(arg, "--options") == 0) {
      if (at + 1 >= count) {
        *status = usageError("--options needs a FILE");
        return -1;
      }
      options->optionsFile = args[at + 1];
      at += 2;
      known = true;
    }
    if (!known) {
      *status = usageError("unknown option");
      return -1;
    }
  }
  return at;
}

// Makes the settings active as the program would: from the options file when one is
// given (read and applied by the program's own options code), else the defaults; the
// command's own options then change the record before it is applied. Programming Windows
// is not applied: DICT is the whole list.
bool applySettings(const SavingsOptions& options) {
  qm::OptionsRecord record = {};
  if (options.optionsFile != nullptr) {
    if (!qm::readOptionsFile(options.optionsFile, &record)) {
      qm::reportCannotOpen(options.optionsFile);
      return false;
    }
  } else {
    qm::fillOptionsFromActive(&record, qm::engineState.mainWordList);
  }
  if (options.minLength != 0) record.minWordLength = static_cast<int16_t>(options.minLength);
  if (options.threshold != 0) record.popupThreshold = static_cast<int16_t>(options.threshold);
  if (options.limit != 0) record.popupItemLimit = static_cast<int16_t>(options.limit);
  if (options.letterPlusPlus) record.letterPlusPlus = 1;
  if (options.ignoreCase) setLeadCharCaseIgnored(&record, true);
  qm::applyActiveOptions(record);
  // No word the tracker follows is this long, so none is learned.
  if (!options.learn) qm::engineState.settings.minWordLength = INT16_MAX;
  return true;
}

// Fills mainWordList from DICT; a DICT that does not exist is an empty list.
bool loadList(const char* path) {
  if (!os::namesAnything(path)) {
    std::fprintf(stderr, "qmdict: %s does not exist: the word list starts empty\n", path);
    return true;
  }
  if (!qm::isDictionaryFile(path)) {
    std::fprintf(stderr, "qmdict: Not a dictionary file %s\n", path);
    return false;
  }
  const int16_t result = qm::loadDictionary(qm::engineState.mainWordList, path);
  if (result == 16) std::fprintf(stderr, "qmdict: read error in %s\n", path);
  return result == 0;
}

// Reads the whole file at `path` into `text`. False, with the reason on standard error,
// when it cannot be read.
bool readText(const char* path, std::string* text) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) {
    qm::reportCannotOpen(path);
    return false;
  }
  text->clear();
  std::vector<char> chunk(1 << 16);
  size_t got;
  while ((got = std::fread(chunk.data(), 1, chunk.size(), file)) > 0) text->append(chunk.data(), got);
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) std::fprintf(stderr, "qmdict: read error in %s\n", path);
  return !failed;
}

void printPercent(const char* name, double percent) { std::printf("%s %.2f%%\n", name, percent); }

void printFigures(const SavingsCounts& c) {
  std::printf("characters %lld\n", c.characters);
  std::printf("keys %lld\n", c.keys);
  std::printf("choices %lld\n", c.choices);
  std::printf("keysSaved %lld\n", c.characters - c.keys);
  printPercent("keystrokeSavings", savingsPercent(c.characters, c.keys));
  printPercent("keystrokeSavingsTwoKeyChoices", savingsPercent(c.characters, c.keys + c.choices));
  const double offered = c.words > 0 ? 100.0 * static_cast<double>(c.choices) /
                                           static_cast<double>(c.words)
                                     : 0;
  std::printf("wordsOfferedBeforeLastLetter %.2f%% (%lld of %lld)\n", offered, c.choices,
              c.words);
  std::printf("wordsLearned %lld\n", c.wordsLearned);
  printPercent("ceilingSavings", savingsPercent(c.characters, c.ceilingKeys[0]));
  printPercent("ceilingSavingsTwoKeyChoices", savingsPercent(c.characters, c.ceilingKeys[1]));
}

// A word list that is the program's own for the length of the command.
struct MainList {
  MainList() { qm::createMainWordList(); }
  ~MainList() { qm::releaseMainWordList(); }
};

}  // namespace

int runSavings(int argumentCount, char** arguments, int (*usageError)(const char* text)) {
  SavingsOptions options;
  int status = kExitOk;
  const int at = parseOptions(argumentCount, arguments, &options, usageError, &status);
  if (at < 0) return status;
  if (argumentCount - at < 2) return usageError("DICT and at least one TEXT are needed");
  const char* dictPath = arguments[at];
  char** texts = arguments + at + 1;
  const int textCount = argumentCount - at - 1;

  MainList list;
  if (qm::engineState.mainWordList == nullptr) {
    qm::showMessage("Memory Allocation Error", "");
    return kExitFailed;
  }
  if (!loadList(dictPath) || !applySettings(options)) return kExitFailed;

  SavingsCounts counts;
  size_t base = 0;  // bytes of the texts before this one, for the offsets of choices
  std::string text;
  for (int i = 0; i < textCount; ++i) {
    if (!readText(texts[i], &text)) return kExitFailed;
    beginProgress(texts[i]);
    const auto progress = [](size_t done) { drawProgress(static_cast<long long>(done)); };
    ChoiceListener listener;
    if (options.listChoices) {
      listener = [base](const Choice& choice) {
        clearProgressLine();
        std::printf("choice %zu %c %.*s\n", base + choice.offset, choice.letter,
                    static_cast<int>(choice.word.size()), choice.word.data());
      };
    }
    replayText(text, &counts, progress, listener);
    endProgress();
    base += text.size();
  }
  printFigures(counts);
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "qmdict: cannot write the output\n");
    return kExitFailed;
  }
  return kExitOk;
}

}  // namespace qmdict
