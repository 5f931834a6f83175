// The keyboard hook's cost per key event on the simulated desktop. Every key of every
// application goes through KBHOOK, so the figure that matters is a key of an application that
// is not assisted: it should cost about what a hook that only passes the key on costs (a
// GetFocus, a comparison, DefHookProc). The assisted figure adds the translation and the word
// tracker over a full word list (from /usr/share/dict/words), typing /usr/share/common-licenses
// /GPL-3 as key-down and key-up events. Each figure is printed with its ratio to the
// pass-through hook measured in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "assist/app_list.h"
#include "assist/assist_state.h"
#include "assist/hook_state.h"
#include "assist/keyboard_hook.h"
#include "assist/program_context.h"
#include "engine/dictionary_buffer.h"
#include "engine/engine_state.h"
#include "engine/prefix_matcher.h"
#include "platform/platform.h"
#include "platform/sim/sim_desktop.h"
#include "bench/bench_word_list.h"
#include "bench/engine_restore.h"
#include "tests/word_list_text.h"

namespace {

using namespace platform;
using bench::kTextPath;
using bench::kWordsPath;
using bench::readFile;


struct KeyEvent {
  WPARAM virtualKey;
  LPARAM keyData;
};

struct Setup {
  std::vector<KeyEvent> keys;
  qm::DictionaryBuffer* snapshot = nullptr;
  HWND assistedEdit = nullptr;
  HWND otherApp = nullptr;
  HWND mainWindow = nullptr;
};
Setup setup;

// The key-downs and key-ups of typing the text's characters that a key without Shift gives.
std::vector<KeyEvent> keysOf(const std::string& text) {
  std::vector<KeyEvent> keys;
  for (char ch : text) {
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    const int16_t key = VkKeyScan(c);
    if (key == -1 || (key >> 8) != 0) continue;
    const DWORD scan = OemKeyScan(static_cast<unsigned char>(c)) & 0xFFFF;
    keys.push_back({static_cast<WPARAM>(key & 0xFF), static_cast<LPARAM>((scan << 16) | 1u)});
    keys.push_back({static_cast<WPARAM>(key & 0xFF),
                    static_cast<LPARAM>(((scan | 0xC000u) << 16) | 1u)});
  }
  return keys;
}

HHOOK passThroughChain = nullptr;

// The least any keyboard hook does: look at the focus and pass the key on.
LRESULT passThroughHook(int code, WPARAM wParam, LPARAM lParam) {
  benchmark::DoNotOptimize(GetFocus());
  DefHookProc(code, wParam, lParam, &passThroughChain);
  return 0;
}

LRESULT mainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(window, message, wParam, lParam);
}

void restore() {
  bench::restoreEngine(*setup.snapshot);
  // The popup requests and repaints the hook posted: the stand-in main window never reads them.
  MSG message;
  while (PeekMessage(&message, setup.mainWindow, 0, 0, PM_REMOVE)) {
  }
}

template <LRESULT (*Hook)(int, WPARAM, LPARAM)>
void typeText(benchmark::State& state, HWND focus) {
  SetFocus(focus);
  for (auto _ : state) {
    state.PauseTiming();
    restore();
    state.ResumeTiming();
    LRESULT discarded = 0;
    for (const KeyEvent& k : setup.keys) discarded += Hook(HC_ACTION, k.virtualKey, k.keyData);
    benchmark::DoNotOptimize(discarded);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * setup.keys.size()));
}

void BM_PassThrough(benchmark::State& state) { typeText<passThroughHook>(state, setup.otherApp); }
void BM_NotAssisted(benchmark::State& state) { typeText<qm::KBHOOK>(state, setup.otherApp); }
void BM_Assisted(benchmark::State& state) { typeText<qm::KBHOOK>(state, setup.assistedEdit); }

class Collector : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> nsPerIteration;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median" && r.iterations > 0)
        nsPerIteration[r.run_name.function_name] = r.real_accumulated_time * 1e9 / r.iterations;
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  std::string wordsFile, text;
  if (!readFile(kWordsPath, &wordsFile) || !readFile(kTextPath, &text)) {
    std::fprintf(stderr, "qm_assist_bench: needs %s (wamerican) and %s (base-files)\n",
                 kWordsPath, kTextPath);
    return 2;
  }
  benchmark::Initialize(&argc, argv);

  platform::sim::Desktop& sim = platform::sim::desktop();
  sim.reset();
  qm::resetEngineState();
  qm::resetActiveSettings();
  qm::resetAssistState();
  qm::createMainWordList();
  setup.snapshot = qm::createDictionaryBuffer();
  const std::string list = qm::test::wordListText(bench::fullList(wordsFile));
  if (qm::engineState.mainWordList == nullptr || setup.snapshot == nullptr || list.empty()) {
    std::fprintf(stderr, "qm_assist_bench: no usable word list\n");
    return 2;
  }
  qm::setText(setup.snapshot, list.data(), list.size());
  setup.keys = keysOf(text);

  WNDCLASS windowClass{};
  windowClass.lpfnWndProc = mainWindowProc;
  windowClass.lpszClassName = "AssistBenchMain";
  RegisterClass(&windowClass);
  setup.mainWindow = CreateWindow("AssistBenchMain", "Quillmate", WS_OVERLAPPED, 0, 0, 100, 100,
                                  nullptr, nullptr, nullptr, nullptr);
  qm::assistState.context.mainWindowHandle = setup.mainWindow;
  qm::assistState.context.screenWidth = static_cast<int16_t>(GetSystemMetrics(SM_CXSCREEN));
  HWND top = sim.createWindow("Notepad - LETTER.TXT");
  setup.assistedEdit = sim.createWindow("", top);
  setup.otherApp = sim.createWindow("Clock");
  qm::AppEntry notepad{};
  std::strcpy(notepad.title, "Notepad");
  notepad.depth = 1;
  qm::addEntry(&qm::assistState.appList, notepad);
  passThroughChain = SetWindowsHook(WH_KEYBOARD, passThroughHook);
  qm::assistState.context.hookChainValue = passThroughChain;
  if (setup.mainWindow == nullptr || passThroughChain == nullptr) {
    std::fprintf(stderr, "qm_assist_bench: the simulated desktop did not start\n");
    return 2;
  }

  // The assisted run must really assist, or its figure means nothing.
  restore();
  SetFocus(setup.assistedEdit);
  size_t requests = 0;
  for (const KeyEvent& k : setup.keys) {
    qm::KBHOOK(HC_ACTION, k.virtualKey, k.keyData);
    MSG message;
    while (PeekMessage(&message, setup.mainWindow, 0, 0, PM_REMOVE))
      requests += message.message == WM_COMMAND ? 1 : 0;
  }
  if (!qm::assistState.hook.assisting || requests == 0) {
    std::fprintf(stderr, "qm_assist_bench: the edit window was not assisted\n");
    return 1;
  }

  for (auto [name, function] : {std::pair{"pass-through hook", BM_PassThrough},
                                std::pair{"KBHOOK not assisted", BM_NotAssisted},
                                std::pair{"KBHOOK assisted", BM_Assisted}}) {
    benchmark::RegisterBenchmark(name, function)
        ->Unit(benchmark::kMicrosecond)
        ->Repetitions(5)
        ->DisplayAggregatesOnly();
  }
  Collector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);

  const double keys = static_cast<double>(setup.keys.size());
  const double base = collector.nsPerIteration["pass-through hook"] / keys;
  std::printf("\nword list: %u bytes; text: %zu key events, %zu popup requests when assisted\n",
              static_cast<unsigned>(setup.snapshot->textLength), setup.keys.size(), requests);
  for (const char* name : {"pass-through hook", "KBHOOK not assisted", "KBHOOK assisted"}) {
    const double ns = collector.nsPerIteration[name] / keys;
    std::printf("%-22s %8.1f ns per key event, %10.0f keys/s, %5.2f x pass-through\n", name, ns,
                ns > 0 ? 1e9 / ns : 0.0, base > 0 ? ns / base : 0.0);
  }
  return 0;
}
