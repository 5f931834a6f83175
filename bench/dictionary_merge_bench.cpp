// Merge and subtract of two full word lists (about 59,940 bytes each, their words
// interleaved): time per joinBuf, addBufFromDisk and subBufFromDisk, against std::set_union
// and std::set_difference over sorted std::vector<std::string> measured in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "dictionary/word_list_merge.h"
#include "engine/dictionary_buffer.h"
#include "engine/show_message.h"

namespace {

int16_t silent(const char*, const char*) { return qm::kAnswerYes; }

struct Lists {
  std::vector<std::string> even, odd;  // words 0, 2, 4, ... and 1, 3, 5, ...
  std::string evenText, oddText;
};

// Words of 9 to 14 letters from a counter, sorted; each list is filled to the merge limit.
const Lists& lists() {
  static Lists l = [] {
    Lists l;
    for (int i = 0;; ++i) {
      char word[32];
      std::snprintf(word, sizeof word, "w%07d%.*s", i, i % 6 + 1, "abcdef");
      std::string& text = i % 2 == 0 ? l.evenText : l.oddText;
      if (text.size() + 1 + std::strlen(word) > qm::kMergeOutputLimit) break;
      (i % 2 == 0 ? l.even : l.odd).push_back(word);
      text += "\n";
      text += word;
    }
    return l;
  }();
  return l;
}

void BM_JoinBuf(benchmark::State& state) {
  qm::setMessageHandler(silent);
  const Lists& l = lists();
  std::vector<char> out(qm::kTextCapacity);
  uint16_t length = 0;
  for (auto _ : state) {
    qm::joinBuf(l.evenText.c_str(), l.oddText.c_str(), out.data(), &length);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["outputBytes"] = length;
}
BENCHMARK(BM_JoinBuf);

void BM_AddBufFromDisk(benchmark::State& state) {
  qm::setMessageHandler(silent);
  const Lists& l = lists();
  qm::DictionaryBuffer* list = qm::createDictionaryBuffer();
  std::string file = l.oddText;
  for (auto _ : state) {
    std::memcpy(list->text, l.evenText.c_str(), l.evenText.size() + 1);
    list->textLength = static_cast<uint16_t>(l.evenText.size());
    FILE* stream = fmemopen(file.data(), file.size(), "rb");
    qm::addBufFromDisk(list, stream);  // closes the stream
    benchmark::DoNotOptimize(list->text);
  }
  qm::releaseDictionaryBuffer(list);
}
BENCHMARK(BM_AddBufFromDisk);

void BM_SubBufFromDisk(benchmark::State& state) {
  const Lists& l = lists();
  qm::DictionaryBuffer* list = qm::createDictionaryBuffer();
  // The union of both lists as far as it fits, minus one of them.
  std::string file = l.oddText;
  FILE* stream = fmemopen(file.data(), file.size(), "rb");
  std::string both;
  {
    std::vector<std::string> all;
    std::merge(l.even.begin(), l.even.end(), l.odd.begin(), l.odd.end(), std::back_inserter(all));
    for (const std::string& w : all) {
      if (both.size() + 1 + w.size() > qm::kMaxTextLength) break;
      both += "\n" + w;
    }
  }
  for (auto _ : state) {
    std::memcpy(list->text, both.c_str(), both.size() + 1);
    list->textLength = static_cast<uint16_t>(both.size());
    std::rewind(stream);
    qm::subBufFromDisk(list->text, stream, list->text, &list->textLength);
    benchmark::DoNotOptimize(list->text);
  }
  std::fclose(stream);
  qm::releaseDictionaryBuffer(list);
}
BENCHMARK(BM_SubBufFromDisk);

void BM_BaselineSetUnion(benchmark::State& state) {
  const Lists& l = lists();
  std::vector<std::string> out;
  for (auto _ : state) {
    out.clear();
    std::set_union(l.even.begin(), l.even.end(), l.odd.begin(), l.odd.end(),
                   std::back_inserter(out));
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_BaselineSetUnion);

void BM_BaselineSetDifference(benchmark::State& state) {
  const Lists& l = lists();
  std::vector<std::string> all;
  std::merge(l.even.begin(), l.even.end(), l.odd.begin(), l.odd.end(), std::back_inserter(all));
  std::vector<std::string> out;
  for (auto _ : state) {
    out.clear();
    std::set_difference(all.begin(), all.end(), l.odd.begin(), l.odd.end(),
                        std::back_inserter(out));
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_BaselineSetDifference);

}  // namespace

BENCHMARK_MAIN();
