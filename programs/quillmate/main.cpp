// quillmate: the word-completion assistant on a real desktop (the backend chosen by
// QM_BACKEND). Takes no arguments. Connects to the desktop, makes the data directory, and
// runs the program (WinMain) until its window is closed; a request from outside to end (a
// signal, the end of the session) closes it the same way, so the dictionary is saved and no
// key is left pressed.
#include "os/file_system.h"
#include "platform/backend_services.h"
#include "platform/platform.h"
#include "platform/program_host.h"
#include "programs/quillmate/shipped_dictionary.h"
#include "resources/program_resources.h"
#include "shell/program_reset.h"
#include "shell/win_main.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Closes the main window as its system menu would, so that the shutdown save runs.
void onQuitRequest() {
  if (platform::HWND main = platform::mainWindow()) {
    platform::PostMessage(main, platform::WM_CLOSE, 0, 0);
  } else {
    platform::PostQuitMessage(0);
  }
}

void closeDesktop() { platform::programHost().close(); }

}  // namespace

int main() {
  platform::ProgramHost& host = platform::programHost();
  std::string error;
  std::string directory = host.dataDirectory(error);
  if (directory.empty()) {
    std::fprintf(stderr, "quillmate: %s\n", error.c_str());
    return 1;
  }
  if (!qm::installShippedDictionary(directory, host.programFile()))
    std::fprintf(stderr, "quillmate: no windowsh.qmd to put in %s\n", directory.c_str());
  // Relative names resolve in the data directory too, in case its path is too long for the
  // program's 80-character paths.
  if (!os::setCurrentDirectory(directory.c_str())) std::perror("quillmate: chdir");
  platform::setModuleFileName((directory + "quillmate").c_str());

  char why[256] = "";
  if (!host.open(why, sizeof why)) {
    std::fprintf(stderr, "quillmate: %s\n", why);
    return 1;
  }
  std::atexit(closeDesktop);
  for (const std::string& notice : host.startupNotices())
    std::fprintf(stderr, "quillmate: %s\n", notice.c_str());
  host.watchQuitRequests(onQuitRequest);

  qm::resetProgramState();
  // Without a way to observe other applications' keys SetWindowsHook fails, and the program
  // says so ("Unable to open Quillmate") and ends.
  int status = platform::runTask(qm::WinMain, qm::programResources(), platform::SW_SHOWNORMAL);
  host.close();
  return status;
}
