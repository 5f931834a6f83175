// quillmate: the word-completion assistant on a real desktop (the backend chosen by
// QM_BACKEND). Takes no arguments but --help and --version, which answer without a desktop.
// Makes the data directory (refused unless it is the user's alone), holds it locked (a
// second start on the same desktop brings the first one's window to the front instead),
// connects to the desktop, and runs the program (WinMain) until its window is closed; a
// request from outside to end (a signal, the end of the session) closes it the same way,
// unattended, so the dictionary is saved and no key is left pressed; the desktop's loss runs
// the shutdown save at once. The exit status is 1 when a file could not be saved.
#include "os/file_system.h"
#include "os/private_directory.h"
#include "platform/platform.h"
#include "platform/program_host.h"
#include "programs/quillmate/shipped_dictionary.h"
#include "programs/quillmate/startup_failure.h"
#ifdef QM_HANDS_OVER_TO_INPUT_METHOD
#include "programs/quillmate/input_method_choice.h"

#include <unistd.h>
#endif
#include "resources/program_resources.h"
#include "shell/program_reset.h"
#include "shell/win_main.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr const char* kHelp =
    "usage: quillmate [--help | --version]\n"
    "Go to an application and press Control+Alt+F7 (Option, Setup Application... keeps it);\n"
    "fill the word list from your own writing (File, Add... or qmdict add), as it starts empty;\n"
    "words of 9 letters or more are learned as you finish typing them; Control+letter chooses.\n";

// Asks the program to end as Exit would, from its top, once what it is doing has unwound
// (qm::requestEnd); nobody is there to answer a message now.
void onQuitRequest(const char* cause) { qm::requestEnd(cause); }

void closeDesktop() { platform::programHost().close(); }

// Held locked in the data directory while the program runs.
constexpr const char* kLockFile = "quillmat.lck";

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) {
    const std::string option = argv[1];
    if (argc == 2 && (option == "--help" || option == "-h")) {
      std::fputs(kHelp, stdout);
      return 0;
    }
    if (argc == 2 && option == "--version") {
      std::printf("quillmate %s\n", QM_VERSION);
      return 0;
    }
    std::fprintf(stderr, "quillmate: unknown argument %s\n%s", argv[1], kHelp);
    return 2;
  }
  platform::ProgramHost& host = platform::programHost();
#ifdef QM_HANDS_OVER_TO_INPUT_METHOD
  // On sway and its kin the input method is the way in: `exec quillmate` starts it.
  const std::string inputMethod = qm::inputMethodProgram(host.programFile());
  if (!inputMethod.empty()) {
    execv(inputMethod.c_str(), argv);
    std::perror("quillmate: cannot start quillmate-wayland");
  }
#endif
  std::string error;
  std::string directory = host.dataDirectory(error);
  if (directory.empty()) {
    qm::sayStartupFailure(error);
    return 1;
  }
  // The directory holds what the user typed, and the path of the file every save replaces:
  // nobody else may put files there, and one instance at a time uses it.
  std::string refusal;
  // Held open from now on: a save goes there, or nowhere, whatever its path names later.
  if (!os::holdPrivateDirectory(directory.c_str(), &refusal)) {
    qm::sayStartupFailure("will not use the data directory " + directory + ": " + refusal);
    return 1;
  }
  switch (os::lockForProcess((directory + kLockFile).c_str(), &refusal)) {
    case os::LockResult::kLocked:
      break;
    case os::LockResult::kHeld:
      if (host.activateRunningInstance(directory)) return 0;
      qm::sayStartupFailure("another quillmate holds the data directory " + directory);
      return 1;
    case os::LockResult::kFailed:
      qm::sayStartupFailure("cannot lock the data directory " + directory + ": " + refusal);
      return 1;
  }
  if (!qm::installShippedDictionary(directory, host.programFile()))
    std::fprintf(stderr, "quillmate: no windowsh.qmd to put in %s\n", directory.c_str());
  // Relative names resolve in the data directory too, in case its path is too long for the
  // program's 80-character paths.
  if (!os::setCurrentDirectory(directory.c_str(), &refusal)) {
    std::fprintf(stderr, "quillmate: cannot change to %s: %s\n", directory.c_str(), refusal.c_str());
  }
  platform::setModuleFileName((directory + "quillmate").c_str());

  char why[256] = "";
  if (!host.open(why, sizeof why)) {
    qm::sayStartupFailure(why);
    return 1;
  }
  std::atexit(closeDesktop);
  for (const std::string& notice : host.startupNotices())
    std::fprintf(stderr, "quillmate: %s\n", notice.c_str());
  host.watchQuitRequests(onQuitRequest);
  // The shutdown save needs no display, so the learned words survive the display's end.
  host.watchDesktopLoss(qm::saveBeforeDesktopLoss);
  host.announceInstance(directory);

  qm::resetProgramState();
  // Without a way to observe other applications' keys SetWindowsHook fails, and the program
  // says so ("Unable to open Quillmate") and ends.
  int status = platform::runTask(qm::WinMain, qm::programResources(), platform::SW_SHOWNORMAL);
  host.close();
  return status;
}
