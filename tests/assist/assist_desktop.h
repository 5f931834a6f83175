// File: tests/assist/assist_desktop.h
// A fixture for keyboard assistance on the simulated desktop: the real hook installed in the
// platform's chain, a stand-in main window that answers the hook's requests as the program's
// main window does (WM_COMMAND 100 shows the popup, 101 and up type a completion), a word
// list, and one set-up application "Notepad - LETTER.TXT" whose edit window lies one level
// below it. An observer hook below KBHOOK records the key events that KBHOOK passed on.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/sim/sim_desktop.h"

namespace qm::assist_test {

// A key event as a hook saw it.
struct SeenKey {
  unsigned virtualKey;
  bool down;
  bool operator==(const SeenKey& other) const {
    return virtualKey == other.virtualKey && down == other.down;
  }
};
std::string describe(const std::vector<SeenKey>& keys);

class AssistDesktop : public ::testing::Test {
 public:
  void SetUp() override;
  void TearDown() override;
  // Starts afresh inside one test, for each row of a table.
  void restart() {
    TearDown();
    SetUp();
  }

  // Replaces the word list by these words (sorted here into byte order).
  void setWords(std::vector<std::string> words);
  // Runs the program's message loop until the desktop has nothing left to deliver, has
  // dismissed a last open popup and closed the stand-in main window. Fails the test when
  // the loop ends before every queued input was delivered.
  void run();

  // The items of popup `index` (title item included), as "text" strings.
  std::vector<std::string> popupItems(size_t index) const;

  platform::sim::Desktop& sim = platform::sim::desktop();
  platform::HWND appTop = nullptr;   // "Notepad - LETTER.TXT"
  platform::HWND appEdit = nullptr;  // its edit window, depth 1
  platform::HWND mainWindow = nullptr;
  std::vector<unsigned> commands;    // WM_COMMAND ids the stand-in main window received
  int paintRequests = 0;             // WM_PAINT messages it received
};

// Events that KBHOOK passed on, since the fixture's set-up.
const std::vector<SeenKey>& passedOn();
void clearPassedOn();

}  // namespace qm::assist_test
