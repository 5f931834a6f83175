// Keystroke savings on the standard split (bench/kjv_split.sh: the King James Bible, its first
// half of verses and its second) and the time of the replay. The split: the first half
// harvested into an empty list (minimum length 9, as qmdict add does) and the second half
// replayed with the program's default options; then the second half again from an empty
// list, learned from typing alone. The time: the replay of the second half's first megabyte,
// best of five, against the time of counting that megabyte's words in a std::unordered_map
// (each word looked up once), measured in the same run. Every figure on a line of its own.
// Usage: savings_bench [DIR] (where the split is written; a temporary directory by default)
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "dictionary/word_harvest.h"
#include "engine/dictionary_buffer.h"
#include "engine/engine_state.h"
#include "engine/show_message.h"
#include "programs/qmdict/savings_replay.h"

namespace {

constexpr int16_t kMinLength = 9;
constexpr size_t kMegabyte = 1000000;

int16_t quietMessage(const char*, const char*) { return qm::kAnswerYes; }

std::string readAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

double seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// A fresh program state: default settings, and a main word list holding `listText`.
void startWith(const std::string& listText) {
  qm::resetEngineState();
  qm::createMainWordList();
  qm::setText(qm::engineState.mainWordList, listText.data(), listText.size());
}

qmdict::SavingsCounts replay(const std::string& listText, std::string_view text) {
  startWith(listText);
  qmdict::SavingsCounts counts;
  qmdict::replayText(text, &counts);
  return counts;
}

void printSplit(const char* name, const qmdict::SavingsCounts& c) {
  std::printf("%s: KS %.2f%% (a choice as two keys %.2f%%), %lld choices, %lld words learned\n",
              name, qmdict::savingsPercent(c.characters, c.keys),
              qmdict::savingsPercent(c.characters, c.keys + c.choices), c.choices,
              c.wordsLearned);
}

// The reference: every word of the text looked up once in a hash table.
size_t countWords(std::string_view text) {
  std::unordered_map<std::string_view, int> counts;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = at;
    while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) ||
                                 text[end] == '_')) {
      ++end;
    }
    if (end > at) ++counts[text.substr(at, end - at)];
    at = end + 1;
  }
  return counts.size();
}

}  // namespace

int main(int argc, char** argv) {
  qm::setMessageHandler(quietMessage);  // the buffer-full message of learning
  const std::filesystem::path dir =
      argc > 1 ? std::filesystem::path(argv[1])
               : std::filesystem::temp_directory_path() / "qm-savings-bench";
  const std::string split = std::string(QM_KJV_SPLIT) + " '" + dir.string() + "'";
  if (std::system(split.c_str()) != 0) return 1;
  const std::filesystem::path firstHalf = dir / "kjv-first-half.txt";
  const std::string second = readAll(dir / "kjv-second-half.txt");

  std::vector<char> harvested(qm::kTextCapacity);
  uint16_t harvestedLength = 0;
  if (qm::harvestWords(firstHalf.string().c_str(), harvested.data(), &harvestedLength,
                       kMinLength) != 0) {
    std::fprintf(stderr, "the first half could not be harvested\n");
    return 1;
  }
  const std::string firstHalfList(harvested.data(), harvestedLength);
  std::printf("second half: %zu bytes; list of the first half: %u bytes\n", second.size(),
              static_cast<unsigned>(harvestedLength));
  printSplit("second half, list of the first half", replay(firstHalfList, second));
  printSplit("second half, list learned from typing alone", replay("", second));

  // One megabyte, cut at a line's end.
  size_t cut = second.find('\n', kMegabyte);
  const std::string_view megabyte(second.data(), cut == std::string::npos ? second.size() : cut + 1);
  double best = 1e30;
  double bestReference = 1e30;
  size_t distinct = 0;
  for (int run = 0; run < 5; ++run) {
    startWith(firstHalfList);
    qmdict::SavingsCounts counts;
    auto start = std::chrono::steady_clock::now();
    qmdict::replayText(megabyte, &counts);
    best = std::min(best, seconds(start));
    start = std::chrono::steady_clock::now();
    distinct = countWords(megabyte);
    bestReference = std::min(bestReference, seconds(start));
  }
  std::printf("replay of %zu bytes: %.3f s (the goal: under 1 s)\n", megabyte.size(), best);
  std::printf("word count of the same bytes in a std::unordered_map: %.3f s (%zu words)\n",
              bestReference, distinct);
  std::printf("ratio replay / word count: %.2f\n", best / bestReference);
  return best < 1.0 ? 0 : 1;
}
