// File: platform/sim/sim_backend.h
// The simulated desktop's implementations of the backend seam (platform/backend.h), one
// class per concern. sim_factory.cpp builds one of each; the state they share is
// sim_state.h. Tests do not use these directly: they drive the desktop through
// sim_desktop.h.
#pragma once

#include "platform/backend.h"

namespace platform::sim {

class SimEvents final : public EventSource {
 public:
  void wait() override;
  void yield() override;
  bool observesKeys() override { return true; }
  bool isInputMethod() override { return false; }
};

class SimKeyboard final : public Keyboard {
 public:
  int16_t keyState(int virtualKey) override;
  void getState(BYTE* state256) override;
  void setState(const BYTE* state256) override;
  int toAscii(UINT virtualKey, UINT scanWord, const BYTE* state256, WORD* chars,
              UINT flags) override;
  bool typesNonAscii(UINT virtualKey, UINT scanWord, const BYTE* state256) override;
  int16_t vkKeyScan(char c) override;
  DWORD oemKeyScan(WORD c) override;
  void setTakenKeys(const TakenKeys& keys) override;
};

class SimApps final : public AppWindows {
 public:
  HWND focus() override;
  HWND setFocus(HWND window) override;
  bool exists(HWND window) override;
  HWND parent(HWND window) override;
  int title(HWND window, char* buffer, int size) override;
  int className(HWND window, char* buffer, int size) override;
  bool caretPos(POINT* point) override;
  bool clientToScreen(HWND window, POINT* point) override;
  bool post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
  void setCapture(HWND window) override;
  bool typingIsPrivate() override;
};

class SimPresentation final : public Presentation {
 public:
  SIZE screenSize() override;
  RECT monitorAt(POINT point) override;
  SIZE textExtent(const char* text, int length) override;
  void windowCreated(HWND window) override;
  void windowChanged(HWND window) override;
  void windowPainted(HWND window) override;
  void windowDestroyed(HWND window) override;
  void popupOpened(HMENU menu, int x, int y, UINT flags, HWND owner) override;
  void popupClosed() override;
  void messageBoxOpened(int box, HWND owner, const char* text, const char* caption,
                        UINT style) override;
  void messageBoxClosed(int box) override;
  void dialogOpened(HWND dialog) override;
  void dialogChanged(HWND dialog, HWND control) override;
  void dialogClosed(HWND dialog, int result) override;
  void beep(UINT type) override;
};

// The simulated font: every character is this wide and high.
constexpr int kCharWidth = 8;
constexpr int kCharHeight = 16;

}  // namespace platform::sim
