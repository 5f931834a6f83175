// File: shell/main_window.h
// The program's one top-level window: it paints the status text, carries QMMAINMENU, runs
// the menu commands and the requests that the keyboard hook posts to it, and starts the
// shutdown on WM_CLOSE and WM_ENDSESSION. The one object is a local of WinMain
// (shell/win_main.cpp); the commands are in shell/main_commands.cpp.
#pragma once

#include "shell/window.h"

namespace qm {

class MainWindow : public Window {
 public:
  // Loads QMMAINMENU, creates the window of class "Quillmate" with `caption` (half the
  // screen wide, a third high), shows and paints it. `handle` stays 0 when it cannot be
  // created; WinMain then ends the program.
  explicit MainWindow(const char* caption);

  platform::LRESULT windowProc(platform::UINT message, platform::WPARAM wParam,
                               platform::LPARAM lParam) override;

 private:
  void paintStatus();
};

}  // namespace qm
