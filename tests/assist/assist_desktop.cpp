// The simulated-desktop fixture of the keyboard assistance tests.
#include "tests/assist/assist_desktop.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "assist/app_list.h"
#include "assist/assist_state.h"
#include "assist/completion_popup.h"
#include "assist/held_keys.h"
#include "assist/key_injection.h"
#include "assist/keyboard_hook.h"
#include "assist/program_context.h"
#include "engine/dictionary_buffer.h"
#include "engine/engine_state.h"
#include "tests/word_list_text.h"

namespace qm::assist_test {

namespace {

using namespace platform;

AssistDesktop* current = nullptr;
std::vector<SeenKey> seen;
HHOOK observerChain = nullptr;

LRESULT observerHook(int code, WPARAM wParam, LPARAM lParam) {
  seen.push_back({static_cast<unsigned>(wParam),
                  (static_cast<uint32_t>(lParam) & 0x80000000u) == 0});
  DefHookProc(code, wParam, lParam, &observerChain);
  return 0;
}

// The range of entry ids the main window accepts: 26 letters with letterPlusPlus, else as
// many as the popup shows.
bool isEntryCommand(unsigned id) {
  const unsigned n = engineState.settings.letterPlusPlus
                         ? 26u
                         : static_cast<unsigned>(getPopupItemLimit(engineState.mainWordList));
  return id >= kFirstEntryId && id < kFirstEntryId + n;
}

LRESULT standInMainWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND: {
      const unsigned id = commandId(wParam);
      if (current) current->commands.push_back(id);
      if (id == kShowPopupCommand) {
        showCompletionPopup(engineState.mainWordList, window);
      } else if (id >= kFirstEntryId && id <= kFirstEntryId + 25) {
        if (isEntryCommand(id)) typeCompletion(static_cast<int16_t>(id - kFirstEntryId));
        replayKeysAfterChoice();  // as the main window: the keys typed after the choice
      }
      return 0;
    }
    case WM_PAINT:
      if (current) ++current->paintRequests;
      break;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

}  // namespace

std::string describe(const std::vector<SeenKey>& keys) {
  std::string out;
  for (const SeenKey& k : keys) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%s%02X ", k.down ? "v" : "^", k.virtualKey);
    out += buffer;
  }
  return out;
}

const std::vector<SeenKey>& passedOn() { return seen; }
void clearPassedOn() { seen.clear(); }

void AssistDesktop::SetUp() {
  current = this;
  commands.clear();
  paintRequests = 0;
  sim.reset();
  resetEngineState();
  resetActiveSettings();
  resetAssistState();
  createMainWordList();
  ASSERT_NE(engineState.mainWordList, nullptr);
  setWords({"apple", "apply", "apricot", "banana"});

  WNDCLASS windowClass{};
  windowClass.lpfnWndProc = standInMainWindow;
  windowClass.lpszClassName = "AssistTestMain";
  ASSERT_NE(RegisterClass(&windowClass), 0);
  HMENU bar = CreateMenu();
  HMENU option = CreatePopupMenu();
  AppendMenu(option, MF_STRING, 17, "Setup Application...");
  AppendMenu(option, MF_STRING, 200, "Un-Setup Application");
  AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(option), "&Option");
  mainWindow = CreateWindow("AssistTestMain", "Quillmate", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                            320, 160, nullptr, bar, nullptr, nullptr);
  ASSERT_NE(mainWindow, nullptr);
  assistState.context.mainWindowHandle = mainWindow;
  assistState.context.screenWidth = static_cast<int16_t>(GetSystemMetrics(SM_CXSCREEN));
  assistState.context.screenHeight = static_cast<int16_t>(GetSystemMetrics(SM_CYSCREEN));

  seen.clear();
  observerChain = SetWindowsHook(WH_KEYBOARD, observerHook);
  ASSERT_NE(observerChain, nullptr);
  assistState.context.hookChainValue = SetWindowsHook(WH_KEYBOARD, KBHOOK);
  ASSERT_NE(assistState.context.hookChainValue, nullptr);

  appTop = sim.createWindow("Notepad - LETTER.TXT", nullptr, 100, 50);
  appEdit = sim.createWindow("", appTop, 0, 20);
  sim.focus(appEdit);
  AppEntry notepad{};
  std::strcpy(notepad.title, "Notepad");
  notepad.depth = 1;
  addEntry(&assistState.appList, notepad);
}

void AssistDesktop::TearDown() {
  UnhookWindowsHook(WH_KEYBOARD, KBHOOK);
  UnhookWindowsHook(WH_KEYBOARD, observerHook);
  current = nullptr;
  resetEngineState();
  resetActiveSettings();
  sim.reset();
}

void AssistDesktop::setWords(std::vector<std::string> words) {
  std::sort(words.begin(), words.end());  // std::string orders bytes as unsigned
  const std::string text = test::wordListText(words);
  ASSERT_TRUE(setText(engineState.mainWordList, text.data(), text.size()))
      << text.size() << " bytes";
}

void AssistDesktop::run() {
  // Queued last, so it runs only once every input before it was delivered: a program that
  // ends earlier left input (and the expectations queued with sim.call) undone.
  // Shared, as a call left undone may still be queued after this returns.
  auto allDelivered = std::make_shared<bool>(false);
  sim.call([allDelivered] { *allDelivered = true; });
  MSG message;
  while (GetMessage(&message, nullptr, 0, 0)) DispatchMessage(&message);
  EXPECT_TRUE(*allDelivered) << "the program ended before all of its input was delivered";
}

std::vector<std::string> AssistDesktop::popupItems(size_t index) const {
  std::vector<std::string> items;
  if (index >= sim.popups().size()) return {"<no popup " + std::to_string(index) + ">"};
  for (const auto& item : sim.popups()[index].items) items.push_back(item.text);
  return items;
}

}  // namespace qm::assist_test
