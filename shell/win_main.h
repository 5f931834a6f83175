// File: shell/win_main.h
// The program's life from end to end: WinMain brings the state up in its fixed order, runs
// the message loop and returns its exit status; shutdownSave is the end-of-program save;
// removeKeyboardHook the exit handler that takes the hook out. A program's main() hands
// WinMain to platform::runTask (qmsim/main.cpp, the X11 program). Start reading at WinMain.
#pragma once

#include "platform/types.h"

namespace qm {

constexpr const char* kMainWindowClass = "Quillmate";
constexpr const char* kMainWindowCaption = "Quillmate  [Ctrl+Alt+F7]";

// Start-up: the program directory, the word list, the removal of fresh files a save that
// never finished left behind, quillmat.hap, the window class, the main
// window, the keyboard hook, quillmat.opt, the dictionary path (quillmat.dpt or noname.qmd),
// the dictionary (set aside when it cannot be read whole, shell/damaged_dictionary.h), then
// windowsh.qmd when Programming Windows is on (after the load, so that
// the load does not drop it), the submenus; then the message loop. Returns the loop's exit
// status, or 0 at once when the word list, the class, the window or the hook cannot be had
// (after the message "Unable to open Quillmate" for the hook, "Memory Allocation Error" for
// the word list). At the end, with everything unwound, the main window is closed when an
// end requested from outside left it open, and the word list is released; the status is 1
// when the shutdown save could not save a file. Expects every program-wide value at its
// initial state (resetProgramState, shell/program_reset.h).
int WinMain(platform::HINSTANCE instance, platform::HINSTANCE previous, const char* commandLine,
            int showCommand);

// The end-of-program save (WM_CLOSE, WM_ENDSESSION): with auto save on, saves the word
// list to the current dictionary (not one that could not be read whole and stayed in place)
// without windowsh.qmd's words when Programming Windows is on; always writes quillmat.dpt.
// The word list is only read, never changed nor released: the save may run inside a box of
// work that goes on using the list once it has unwound (the release is at the top of
// WinMain). Every failure is said, and also printed on standard error, and makes the exit
// status 1. Runs once: a second call does nothing. Needs no window: it calls nothing of the
// desktop but showMessage.
void shutdownSave();

// The program is ending without the user at its menu (a signal, the end of the session, the
// desktop gone): from now on every message goes to standard error only and waits for no one;
// a question is answered Cancel, so that the command that asked it does nothing more.
void beginUnattendedEnd();

// A request from outside to end the program (`cause`: "SIGTERM", "SIGHUP", ...), made inside
// the program's wait. Unattended from now on; every box, dialog and popup that is open ends
// unanswered and what opened it unwinds; at the top, WinMain closes the main window, which
// saves as Exit does, releases the word list and prints one line on standard error:
// "quillmate: ended by SIGTERM; the dictionary was saved" (or what could not be saved).
// Before start-up has installed the keyboard hook nothing was loaded: the program just ends.
void requestEnd(const char* cause);

// The desktop has gone away under the program: the shutdown save, unattended, at once,
// from inside whatever the program was doing. The program ends right after it.
void saveBeforeDesktopLoss();

// Exit handler: removes KBHOOK from the keyboard hook chain.
void removeKeyboardHook();

}  // namespace qm
