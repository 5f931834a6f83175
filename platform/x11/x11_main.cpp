// quillmate: the word-completion assistant on an X11 desktop. Takes no arguments. Opens the
// display, makes the data directory, and runs the program (WinMain) over the X11 backend
// until its window is closed; SIGTERM and SIGINT close it the same way, so the dictionary is
// saved and no key is left pressed.
#include "platform/backend_services.h"
#include "platform/platform.h"
#include "platform/x11/desktop.h"
#include "platform/x11/program_directory.h"
#include "resources/program_resources.h"
#include "shell/program_reset.h"
#include "shell/win_main.h"

#include <FL/Fl.H>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

int signalPipe[2] = {-1, -1};

void onSignal(int) {
  char byte = 1;
  ssize_t ignored = write(signalPipe[1], &byte, 1);
  (void)ignored;
}

// A termination request, read inside the program's wait: close the main window as the
// system menu would, so that the shutdown save runs.
void onSignalReadable(int fd, void*) {
  char bytes[16];
  while (read(fd, bytes, sizeof bytes) > 0) {
  }
  if (platform::HWND main = platform::mainWindow()) {
    platform::PostMessage(main, platform::WM_CLOSE, 0, 0);
  } else {
    platform::PostQuitMessage(0);
  }
}

void installSignalHandlers() {
  if (pipe(signalPipe) != 0) return;
  for (int fd : signalPipe) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  struct sigaction action = {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);
  Fl::add_fd(signalPipe[0], FL_READ, onSignalReadable);
}

void closeDesktop() { platform::x11::desktop().close(); }

}  // namespace

int main() {
  using namespace platform::x11;
  std::string error;
  std::string directory = prepareProgramDirectory(error);
  if (directory.empty()) {
    std::fprintf(stderr, "quillmate: %s\n", error.c_str());
    return 1;
  }
  if (!installShippedDictionary(directory, runningProgramFile()))
    std::fprintf(stderr, "quillmate: no windowsh.qmd to put in %s\n", directory.c_str());
  // Relative names resolve in the data directory too, in case its path is too long for the
  // program's 80-character paths.
  if (chdir(directory.c_str()) != 0) std::perror("quillmate: chdir");
  platform::setModuleFileName((directory + "quillmate").c_str());

  char why[256] = "";
  if (!desktop().open(why, sizeof why)) {
    std::fprintf(stderr, "quillmate: %s\n", why);
    return 1;
  }
  std::atexit(closeDesktop);
  if (desktop().missing()[0])
    std::fprintf(stderr, "quillmate: the X server lacks %s\n", desktop().missing());
  if (desktop().hotkeySwitchesTerminals())
    std::fprintf(stderr,
                 "quillmate: this X server switches virtual terminals on Control+Alt+F7, so the\n"
                 "  hotkey that selects an application never arrives; to free it for Quillmate:\n"
                 "  setxkbmap -option srvrkeys:none\n");
  installSignalHandlers();

  qm::resetProgramState();
  // Without RECORD (or a keyboard map) no key of another application can be seen:
  // SetWindowsHook fails, and the program says so ("Unable to open Quillmate") and ends.
  int status = platform::runTask(qm::WinMain, qm::programResources(), platform::SW_SHOWNORMAL);
  desktop().close();
  return status;
}
