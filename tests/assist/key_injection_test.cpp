// Typing a completion: the faked Shift of each character against Caps Lock, the posted key
// messages and their key data, Control's down bit, and characters no key produces.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assist/assist_state.h"
#include "assist/hook_state.h"
#include "assist/key_injection.h"
#include "engine/candidate_list.h"
#include "engine/dictionary_buffer.h"
#include "engine/engine_state.h"
#include "engine/word_tracker.h"
#include "tests/assist/assist_desktop.h"

namespace qm::assist_test {
namespace {

using namespace platform;

struct KeyMessage {
  UINT message;
  WPARAM virtualKey;
  uint32_t keyData;
};
std::vector<KeyMessage> received;

LRESULT recorderProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_KEYDOWN || message == WM_KEYUP)
    received.push_back({message, wParam, static_cast<uint32_t>(lParam)});
  return DefWindowProc(window, message, wParam, lParam);
}

class AssistInjection : public AssistDesktop {
 protected:
  void SetUp() override {
    AssistDesktop::SetUp();
    received.clear();
    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = recorderProc;
    windowClass.lpszClassName = "AssistRecorder";
    ASSERT_NE(RegisterClass(&windowClass), 0);
    recorder = CreateWindow("AssistRecorder", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                            nullptr, nullptr);
    ASSERT_NE(recorder, nullptr);
  }
  // Types `prefix` into the tracker and builds the candidates, as the popup would.
  void typed(const char* prefix) {
    for (const char* p = prefix; *p; ++p) trackKey(engineState, TrackerEvent::Char, *p);
    buildCandidates(engineState);
  }
  void pump() {
    MSG message;
    while (PeekMessage(&message, recorder, 0, 0, PM_REMOVE)) DispatchMessage(&message);
  }
  BYTE keyState(unsigned virtualKey) {
    BYTE state[256];
    GetKeyboardState(state);
    return state[virtualKey];
  }
  void setKeyState(unsigned virtualKey, BYTE value) {
    BYTE state[256];
    GetKeyboardState(state);
    state[virtualKey] = value;
    SetKeyboardState(state);
  }

  HWND recorder = nullptr;
};

TEST_F(AssistInjection, ShiftIsFakedPerCharacterAndPutBack) {
  struct Case {
    char c;
    bool capsLock;
    BYTE shiftBefore;
    bool expectedDown;
  };
  const Case cases[] = {
      {'W', false, 0, true},     {'W', true, 0, false},     {'o', false, 0, false},
      {'o', true, 0, true},      {'_', false, 0, true},     {'_', true, 0, true},
      {'2', false, 0, false},    {'2', true, 0, false},     {'o', false, kKeyDown, false},
      {'W', false, 0x01, true},  {'o', true, 0x01, true},   {'.', true, kKeyDown, false},
  };
  assistState.hook.targetWindow = appEdit;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "'" << c.c << "' caps " << c.capsLock << " shift 0x"
                                    << std::hex << int(c.shiftBefore));
    setKeyState(VK_CAPITAL, c.capsLock ? kKeyToggled : 0);
    setKeyState(VK_SHIFT, c.shiftBefore);
    EXPECT_EQ(postCharDown(static_cast<uint8_t>(c.c)), 1);
    const BYTE during = keyState(VK_SHIFT);
    EXPECT_EQ((during & kKeyDown) != 0, c.expectedDown);
    EXPECT_EQ(during & ~kKeyDown, c.shiftBefore & ~kKeyDown) << "other bits unchanged";
    EXPECT_EQ(postCharUp(static_cast<uint8_t>(c.c)), 1);
    EXPECT_EQ(keyState(VK_SHIFT), c.shiftBefore);
    EXPECT_EQ(keyState(VK_CAPITAL), c.capsLock ? kKeyToggled : 0);
  }
}

TEST_F(AssistInjection, KeyMessagesCarryTheKeyAndItsScanCode) {
  setWords({"abWo_2"});
  typed("ab");
  assistState.hook.targetWindow = recorder;
  EXPECT_EQ(typeCompletion(0), 0);
  EXPECT_EQ(sim.captureWindow(), nullptr) << "capture is released";
  pump();
  const std::string suffix = "Wo_2";
  ASSERT_EQ(received.size(), 2 * suffix.size());
  for (size_t i = 0; i < suffix.size(); ++i) {
    SCOPED_TRACE(std::string("character ") + suffix[i]);
    const KeyMessage& down = received[2 * i];
    const KeyMessage& up = received[2 * i + 1];
    const WPARAM virtualKey = LOBYTE(static_cast<uint16_t>(VkKeyScan(suffix[i])));
    const uint32_t scan = LOWORD(OemKeyScan(static_cast<uint8_t>(suffix[i])));
    EXPECT_EQ(down.message, WM_KEYDOWN);
    EXPECT_EQ(up.message, WM_KEYUP);
    EXPECT_EQ(down.virtualKey, virtualKey);
    EXPECT_EQ(up.virtualKey, virtualKey);
    EXPECT_EQ(down.keyData & 0xFFFF, 1u) << "repeat count";
    EXPECT_EQ((down.keyData >> 16) & 0xFF, scan & 0xFF);
    EXPECT_EQ(down.keyData >> 30, 0u) << "bits 30 and 31 clear";
    EXPECT_EQ(down.keyData, scan * 65536 + 1);
    EXPECT_EQ(up.keyData, (scan | 0xC000) * 65536 + 1);
    EXPECT_EQ(up.keyData >> 30, 3u) << "bits 30 and 31 set";
  }
}

TEST_F(AssistInjection, ControlIsClearedEvenWhenNothingIsTyped) {
  struct Case {
    const char* name;
    std::vector<std::string> words;
    const char* prefix;
    int16_t index;
    BYTE controlBefore;
    BYTE expectedControl;
  };
  const Case cases[] = {
      {"a listed word equal to the prefix: empty suffix", {"ab"}, "ab", 0, kKeyDown, 0},
      {"an index without an entry", {"abc"}, "ab", 3, kKeyDown, 0},
      {"a negative index", {"abc"}, "ab", -1, kKeyDown | 0x01, 0x01},
  };
  assistState.hook.targetWindow = recorder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    received.clear();
    setWords(c.words);
    typed(c.prefix);
    setKeyState(VK_CONTROL, c.controlBefore);
    BYTE shiftBefore = keyState(VK_SHIFT);
    typeCompletion(c.index);
    pump();
    EXPECT_TRUE(received.empty());
    EXPECT_EQ(keyState(VK_CONTROL), c.expectedControl);
    EXPECT_EQ(keyState(VK_SHIFT), shiftBefore);
    trackKey(engineState, TrackerEvent::Char, ' ');
  }
}

TEST_F(AssistInjection, ACharacterWithoutAKeyIsSkipped) {
  setWords({"ab\xE9Z"});
  typed("ab");
  assistState.hook.targetWindow = recorder;
  setKeyState(VK_SHIFT, 0);
  typeCompletion(0);
  pump();
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0].virtualKey, static_cast<WPARAM>('Z'));
  EXPECT_EQ(received[1].virtualKey, static_cast<WPARAM>('Z'));
  EXPECT_EQ(keyState(VK_SHIFT), 0);
  // A lone call for such a character posts nothing and leaves Shift alone.
  received.clear();
  assistState.savedShiftState = 0x55;
  setKeyState(VK_SHIFT, kKeyDown);
  postCharDown(0xE9);
  postCharUp(0xE9);
  pump();
  EXPECT_TRUE(received.empty());
  EXPECT_EQ(keyState(VK_SHIFT), kKeyDown);
}

}  // namespace
}  // namespace qm::assist_test
