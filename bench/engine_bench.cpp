// The engine's cost per key on a full word list built from /usr/share/dict/words, typing
// /usr/share/common-licenses/GPL-3 through trackKey + popupWanted with learning, against the
// obvious alternative measured in the same run: a sorted std::vector<std::string>, a
// lower_bound on the whole typed prefix at every key, and insert for learning. Also the cost
// of one buildCandidates with 40 matches. Each figure is printed on a line of its own.
// With --instructions, under callgrind (bench/engine_instructions.sh), it counts instructions
// instead of time: where a shared machine's noise hides the figures, the counts do not move.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define QM_HAVE_CALLGRIND 1
#endif

#include "engine/candidate_list.h"
#include "engine/dictionary_buffer.h"
#include "engine/engine_state.h"
#include "engine/prefix_matcher.h"
#include "engine/word_tracker.h"
#include "bench/bench_word_list.h"
#include "bench/engine_restore.h"
#include "tests/word_list_text.h"

namespace {

using bench::fullList;
using bench::kTextPath;
using bench::kWordsPath;
using bench::readFile;
using qm::TrackerEvent;

constexpr int kPasses = 7;            // per-key figures take each key's fastest pass

struct KeyEvent {
  TrackerEvent event;
  int16_t value;
};

// The keys a user typing the text would press, as the keyboard hook hands them over.
std::vector<KeyEvent> keysOf(const std::string& text) {
  std::vector<KeyEvent> keys;
  for (char ch : text) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c == '\r') continue;
    if (c >= 128) {
      keys.push_back({TrackerEvent::OtherKey, 0});
    } else {
      keys.push_back({TrackerEvent::Char, static_cast<int16_t>(c)});
    }
  }
  return keys;
}

// The obvious alternative: the same behaviour over a sorted vector of strings.
struct SortedVectorTracker {
  std::vector<std::string> words;
  size_t textBytes = 0;  // as the engine counts: a newline and the word's bytes each
  std::string prefix;
  bool found = false;

  void search() {
    if (prefix.empty()) {
      found = false;
      return;
    }
    auto it = std::lower_bound(words.begin(), words.end(), prefix);
    found = it != words.end() && it->compare(0, prefix.size(), prefix) == 0;
  }
  void endWord() {
    if (static_cast<long>(prefix.size()) >= qm::engineState.settings.minWordLength &&
        textBytes + prefix.size() + 1 <= static_cast<size_t>(qm::kMaxTextLength)) {
      auto it = std::lower_bound(words.begin(), words.end(), prefix);
      if (it == words.end() || it->compare(0, prefix.size(), prefix) != 0) {
        words.insert(it, prefix);
        textBytes += prefix.size() + 1;
      }
    }
    prefix.clear();
    found = false;
  }
  void key(TrackerEvent event, int16_t value) {
    if (event == TrackerEvent::Escape) return;
    if (event != TrackerEvent::Char) return endWord();
    if (value == qm::DeleteChar || value == 0) return;
    if (value == qm::BackspaceChar) {
      if (!prefix.empty()) prefix.pop_back();
      return search();
    }
    if (value >= 1 && value <= 127 && !qm::isWordBreak(value)) {
      if (prefix.size() >= 59) return endWord();
      prefix.push_back(static_cast<char>(value));
      return search();
    }
    endWord();
  }
  bool popupWanted() const {
    return found && qm::engineState.settings.popupThreshold < static_cast<long>(prefix.size()) + 1;
  }
};

// Fixed inputs shared by every measurement.
struct Setup {
  std::vector<std::string> listWords;
  std::vector<KeyEvent> keys;
  qm::DictionaryBuffer* snapshot = nullptr;  // the full list before any learning
  std::string candidatePrefix;               // a prefix whose build gives 40 entries
};
Setup setup;

void restoreEngine() { bench::restoreEngine(*setup.snapshot); }

void restoreBaseline(SortedVectorTracker* t) {
  t->words = setup.listWords;
  t->textBytes = setup.snapshot->textLength;
  t->prefix.clear();
  t->found = false;
}

void BM_EngineText(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    restoreEngine();
    state.ResumeTiming();
    int wanted = 0;
    for (const KeyEvent& k : setup.keys) {
      qm::trackKey(qm::engineState, k.event, k.value);
      wanted += qm::popupWanted(qm::engineState) ? 1 : 0;
    }
    benchmark::DoNotOptimize(wanted);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * setup.keys.size()));
}

void BM_BaselineText(benchmark::State& state) {
  SortedVectorTracker t;
  for (auto _ : state) {
    state.PauseTiming();
    restoreBaseline(&t);
    state.ResumeTiming();
    int wanted = 0;
    for (const KeyEvent& k : setup.keys) {
      t.key(k.event, k.value);
      wanted += t.popupWanted() ? 1 : 0;
    }
    benchmark::DoNotOptimize(wanted);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * setup.keys.size()));
}

void typePrefix(const std::string& p);
void restoreEngine();

void prepareCandidates(const benchmark::State&) {
  restoreEngine();
  qm::engineState.settings.leadCharCase = 1;
  typePrefix(setup.candidatePrefix);
}

// The same with Ignore Lead Char. Case on: two streams to merge.
void prepareCandidatesBothCases(const benchmark::State&) {
  restoreEngine();
  qm::engineState.settings.leadCharCase = 0;
  typePrefix(setup.candidatePrefix);
}

void restoreSettings(const benchmark::State&) { qm::resetActiveSettings(); }

void BM_BuildCandidates(benchmark::State& state) {
  for (auto _ : state) {
    qm::buildCandidates(qm::engineState);
    benchmark::ClobberMemory();
  }
}

// Collects each benchmark's real time per iteration in nanoseconds: the median of its
// repetitions, which shrugs off a busy moment of the machine.
class Collector : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> nsPerIteration;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median" && r.iterations > 0) {
        nsPerIteration[r.run_name.function_name] = r.real_accumulated_time * 1e9 / r.iterations;
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

constexpr int kRepetitions = 5;

using Clock = std::chrono::steady_clock;

double nsBetween(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::nano>(b - a).count();
}

// Each key's fastest time over kPasses passes of the whole text, timer cost subtracted.
template <typename Restore, typename Key>
std::vector<double> perKeyTimes(Restore restore, Key key, double timerCost) {
  std::vector<double> best(setup.keys.size(), 1e18);
  for (int pass = 0; pass < kPasses; ++pass) {
    restore();
    for (size_t i = 0; i < setup.keys.size(); ++i) {
      Clock::time_point t0 = Clock::now();
      bool wanted = key(setup.keys[i]);
      Clock::time_point t1 = Clock::now();
      benchmark::DoNotOptimize(wanted);
      best[i] = std::min(best[i], std::max(0.0, nsBetween(t0, t1) - timerCost));
    }
  }
  return best;
}

double median(std::vector<double> v) {
  std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

double timerCost() {
  std::vector<double> v;
  for (int i = 0; i < 100000; ++i) {
    Clock::time_point t0 = Clock::now();
    Clock::time_point t1 = Clock::now();
    v.push_back(nsBetween(t0, t1));
  }
  return median(v);
}

// Feeds the typed prefix `p` into both matchers as the tracker would.
void typePrefix(const std::string& p) {
  qm::resetPrefixMatcherState(qm::engineState);
  for (char c : p) qm::trackKey(qm::engineState, TrackerEvent::Char, c);
}

// A prefix of at most three characters that at least 40 listed words begin with, chosen to
// give the most entries (the 340-byte budget cuts long words short), then the fewest matches.
std::string prefixWith40Matches(int* matches) {
  std::map<std::string, int> counts;
  for (const std::string& w : setup.listWords) {
    for (size_t n = 1; n <= 3 && n <= w.size(); ++n) ++counts[w.substr(0, n)];
  }
  std::string best;
  int bestEntries = 0;
  *matches = 0;
  for (const auto& [p, n] : counts) {
    if (n < 40) continue;
    typePrefix(p);
    qm::buildCandidates(qm::engineState);
    int entries = qm::engineState.candidateList.entryCount;
    if (entries > bestEntries || (entries == bestEntries && n < *matches)) {
      best = p;
      bestEntries = entries;
      *matches = n;
    }
  }
  return best;
}

// The indices of the `count` slowest keys in `times`.
std::vector<size_t> slowestKeys(const std::vector<double>& times, size_t count) {
  std::vector<size_t> order(times.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  count = std::min(count, order.size());
  std::partial_sort(order.begin(), order.begin() + static_cast<long>(count), order.end(),
                    [&](size_t a, size_t b) { return times[a] > times[b]; });
  order.resize(count);
  return order;
}

#if defined(QM_HAVE_CALLGRIND)
// Runs `key` over the whole text, collecting only while it runs; dumps as `label`.
template <typename Restore, typename Key>
void countWholeText(Restore restore, Key key, const char* label) {
  restore();
  bool wanted = false;
  CALLGRIND_ZERO_STATS;
  CALLGRIND_TOGGLE_COLLECT;
  for (const KeyEvent& k : setup.keys) wanted ^= key(k);
  CALLGRIND_TOGGLE_COLLECT;
  CALLGRIND_DUMP_STATS_AT(label);
  benchmark::DoNotOptimize(wanted);
}

// Replays the text and dumps each key of `keys` on its own as "<side> key <index>". The keys
// to count are those slowest under valgrind, where time follows the instructions closely.
template <typename Restore, typename Key>
void countSlowestKeys(Restore restore, Key key, const char* side) {
  std::vector<double> times = perKeyTimes(restore, key, 0);
  std::vector<bool> counted(setup.keys.size(), false);
  for (size_t i : slowestKeys(times, 24)) counted[i] = true;
  restore();
  bool wanted = false;
  for (size_t i = 0; i < setup.keys.size(); ++i) {
    if (!counted[i]) {
      wanted ^= key(setup.keys[i]);
      continue;
    }
    CALLGRIND_ZERO_STATS;
    CALLGRIND_TOGGLE_COLLECT;
    wanted ^= key(setup.keys[i]);
    CALLGRIND_TOGGLE_COLLECT;
    std::string label = std::string(side) + " key " + std::to_string(i);
    CALLGRIND_DUMP_STATS_AT(label.c_str());
  }
  benchmark::DoNotOptimize(wanted);
}
#endif

// The instruction counts for bench/engine_instructions.sh, as callgrind dumps.
int countInstructions(SortedVectorTracker* baseline) {
#if defined(QM_HAVE_CALLGRIND)
  if (RUNNING_ON_VALGRIND) {
    auto engineKey = [](const KeyEvent& k) {
      qm::trackKey(qm::engineState, k.event, k.value);
      return qm::popupWanted(qm::engineState);
    };
    auto baselineKey = [&](const KeyEvent& k) {
      baseline->key(k.event, k.value);
      return baseline->popupWanted();
    };
    auto restoreBoth = [&] { restoreBaseline(baseline); };
    countWholeText(restoreEngine, engineKey, "engine whole text");
    countWholeText(restoreBoth, baselineKey, "baseline whole text");
    countSlowestKeys(restoreEngine, engineKey, "engine");
    countSlowestKeys(restoreBoth, baselineKey, "baseline");
    std::printf("keys: %zu\n", setup.keys.size());
    return 0;
  }
#endif
  (void)baseline;
  std::fprintf(stderr, "qm_engine_bench: --instructions counts under callgrind: run "
                       "bench/engine_instructions.sh\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string wordsFile, text;
  if (!readFile(kWordsPath, &wordsFile) || !readFile(kTextPath, &text)) {
    std::fprintf(stderr,
                 "qm_engine_bench: needs %s (Debian package wamerican) and %s (base-files); "
                 "install them with scripts/setup-deps\n",
                 kWordsPath, kTextPath);
    return 2;
  }
  bool instructions = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--instructions") == 0) {
      instructions = true;
      for (int j = i; j < argc; ++j) argv[j] = argv[j + 1];
      --argc;
      break;
    }
  }
  benchmark::Initialize(&argc, argv);

  qm::resetEngineState();
  qm::resetActiveSettings();
  qm::createMainWordList();
  setup.listWords = fullList(wordsFile);
  setup.keys = keysOf(text);
  setup.snapshot = qm::createDictionaryBuffer();
  if (qm::engineState.mainWordList == nullptr || setup.snapshot == nullptr ||
      setup.listWords.empty()) {
    std::fprintf(stderr, "qm_engine_bench: no usable word list in %s\n", kWordsPath);
    return 2;
  }
  const std::string layout = qm::test::wordListText(setup.listWords);
  qm::setText(setup.snapshot, layout.data(), layout.size());

  // Both sides must behave alike, or the comparison means nothing.
  restoreEngine();
  SortedVectorTracker baseline;
  restoreBaseline(&baseline);
  size_t disagreements = 0, wantedCount = 0;
  for (const KeyEvent& k : setup.keys) {
    qm::trackKey(qm::engineState, k.event, k.value);
    baseline.key(k.event, k.value);
    disagreements += qm::popupWanted(qm::engineState) != baseline.popupWanted() ? 1 : 0;
    wantedCount += qm::popupWanted(qm::engineState) ? 1 : 0;
  }
  std::string learned(qm::engineState.mainWordList->text, qm::engineState.mainWordList->textLength),
      expected;
  for (const std::string& w : baseline.words) expected += "\n" + w;
  if (disagreements != 0 || learned != expected) {
    std::fprintf(stderr, "qm_engine_bench: engine and baseline disagree (%zu keys, lists %s)\n",
                 disagreements, learned == expected ? "equal" : "differ");
    return 1;
  }

  if (instructions) return countInstructions(&baseline);

  int prefixMatches = 0;
  std::string prefix = prefixWith40Matches(&prefixMatches);
  setup.candidatePrefix = prefix;
  benchmark::RegisterBenchmark("engine/GPL-3 text", BM_EngineText)
      ->Unit(benchmark::kMillisecond)
      ->Repetitions(kRepetitions)
      ->DisplayAggregatesOnly();
  benchmark::RegisterBenchmark("baseline/GPL-3 text", BM_BaselineText)
      ->Unit(benchmark::kMillisecond)
      ->Repetitions(kRepetitions)
      ->DisplayAggregatesOnly();
  if (!prefix.empty()) {
    benchmark::RegisterBenchmark("engine/buildCandidates", BM_BuildCandidates)
        ->Unit(benchmark::kNanosecond)
        ->Repetitions(kRepetitions)
        ->DisplayAggregatesOnly()
        ->Setup(prepareCandidates)
        ->Teardown(restoreSettings);
    benchmark::RegisterBenchmark("engine/buildCandidates both cases", BM_BuildCandidates)
        ->Unit(benchmark::kNanosecond)
        ->Repetitions(kRepetitions)
        ->DisplayAggregatesOnly()
        ->Setup(prepareCandidatesBothCases)
        ->Teardown(restoreSettings);
  }
  Collector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);

  double cost = timerCost();
  std::vector<double> engineKeys = perKeyTimes(
      restoreEngine,
      [](const KeyEvent& k) {
        qm::trackKey(qm::engineState, k.event, k.value);
        return qm::popupWanted(qm::engineState);
      },
      cost);
  std::vector<double> baselineKeys = perKeyTimes([&] { restoreBaseline(&baseline); },
                                                 [&](const KeyEvent& k) {
                                                   baseline.key(k.event, k.value);
                                                   return baseline.popupWanted();
                                                 }, cost);
  size_t slowest = static_cast<size_t>(
      std::max_element(engineKeys.begin(), engineKeys.end()) - engineKeys.begin());
  double engineMedian = median(engineKeys), baselineMedian = median(baselineKeys);
  double engineMax = engineKeys[slowest];
  double baselineMax = *std::max_element(baselineKeys.begin(), baselineKeys.end());

  std::printf("\n");
  std::printf("word list: %zu words, %u bytes; text: %zu keys, popup wanted after %zu\n",
              setup.listWords.size(), static_cast<unsigned>(setup.snapshot->textLength),
              setup.keys.size(), wantedCount);
  std::printf("engine ns per key, median: %.1f\n", engineMedian);
  std::printf("engine ns per key, slowest key: %.1f (key %zu)\n", engineMax, slowest);
  std::printf("baseline ns per key, median: %.1f\n", baselineMedian);
  std::printf("baseline ns per key, slowest key: %.1f\n", baselineMax);
  std::printf("ratio engine/baseline, median key: %.3f\n",
              baselineMedian > 0 ? engineMedian / baselineMedian : 0.0);
  std::printf("ratio engine/baseline, slowest key: %.3f\n",
              baselineMax > 0 ? engineMax / baselineMax : 0.0);
  auto e = collector.nsPerIteration.find("engine/GPL-3 text");
  auto b = collector.nsPerIteration.find("baseline/GPL-3 text");
  if (e != collector.nsPerIteration.end() && b != collector.nsPerIteration.end()) {
    std::printf("engine ns per key, whole text: %.1f\n", e->second / setup.keys.size());
    std::printf("baseline ns per key, whole text: %.1f\n", b->second / setup.keys.size());
    std::printf("ratio engine/baseline, whole text: %.3f\n", e->second / b->second);
  }
  if (prefix.empty()) {
    std::printf("buildCandidates: no prefix of this list has 40 matching words\n");
  } else {
    qm::resetActiveSettings();
    restoreEngine();
    typePrefix(prefix);
    qm::buildCandidates(qm::engineState);
    int entries = qm::engineState.candidateList.entryCount;
    for (const char* name : {"engine/buildCandidates", "engine/buildCandidates both cases"}) {
      auto c = collector.nsPerIteration.find(name);
      if (c == collector.nsPerIteration.end()) continue;
      std::printf("%s ns, prefix \"%s\" (%d matching words, %d entries): %.1f\n", name + 7,
                  prefix.c_str(), prefixMatches, entries, c->second);
    }
  }
  qm::releaseDictionaryBuffer(setup.snapshot);
  qm::resetEngineState();
  return 0;
}
