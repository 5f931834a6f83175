// The program told to end while one of its boxes or dialogs waits for the user: by a signal
// (the request is handled at the top, once what the box interrupted has unwound), by the end
// of the session or a WM_CLOSE of the main window (the save runs inside the box's loop and
// only reads the word list). Every quit against every kind of box: nothing is used after it
// is released (the ASan build checks), a damaged dictionary stays kept, and what the user had
// and learned is saved.
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/backend_services.h"
#include "platform/platform.h"
#include "platform/sim/sim_desktop.h"
#include "resources/program_resources.h"
#include "shell/program_reset.h"
#include "shell/win_main.h"
#include "tests/shell/data_file_bytes.h"
#include "tests/shell/program_directory_fixture.h"

namespace qm {
namespace {

using platform::sim::Answer;
using platform::sim::DialogAction;
using platform::sim::desktop;
using test::dictionaryFile;
using test::readAll;
using test::writeAll;
namespace fs = std::filesystem;

// `count` words of `width` letters after `lead`, in sorted order, as a word list's text.
std::string wordsText(char lead, int count, int width) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    std::string word(1, lead);
    for (int n = i, d = 0; d < width; ++d, n /= 26) word.insert(1, 1, char('a' + n % 26));
    text += "\n" + word;
  }
  return text;
}

// quillmat.opt: the defaults, auto reload and auto save on, Programming Windows as given.
std::string optionsFile(bool programmingWindows) {
  std::string bytes(20, '\0');
  bytes[2] = bytes[4] = 1;
  bytes[6] = 5;
  bytes[8] = 2;
  bytes[10] = 9;
  bytes[12] = 1;
  bytes[16] = programmingWindows ? 1 : 0;
  bytes[18] = 1;
  return bytes;
}

enum class Quit { kSigterm, kSighup, kEndSession, kClose };
enum class Waiting {
  kBufferFullAtStart,  // windowsh.qmd merged at start overflows a list of 54,700 bytes
  kDamagedKeptNotice,  // a cut dictionary that cannot be set aside (.bad to .bad99 taken)
  kDamagedSetAside,    // a cut dictionary set aside as noname.qmd.bad
  kSaveQuestion,       // Load asks whether to save first
  kOptionsDialog,
  kFileDialog,         // Add...
};

const char* quitName(Quit quit) {
  switch (quit) {
    case Quit::kSigterm: return "SIGTERM";
    case Quit::kSighup: return "SIGHUP";
    case Quit::kEndSession: return "the end of the session";
    case Quit::kClose: return "WM_CLOSE";
  }
  return "";
}

class QuitInsideABox : public test::ProgramDirectoryTest {
 protected:
  QuitInsideABox() : ProgramDirectoryTest("qm_quit_in_box_") {}
};

void queueQuit(Quit quit) {
  switch (quit) {
    case Quit::kSigterm:
      desktop().call([] { requestEnd("SIGTERM"); });
      break;
    case Quit::kSighup:
      desktop().call([] { requestEnd("SIGHUP"); });
      break;
    case Quit::kEndSession:
      desktop().endSession(true);
      break;
    case Quit::kClose:
      // From outside: the main window is disabled while a dialog of its own is open.
      desktop().call([] { platform::PostMessage(platform::mainWindow(), platform::WM_CLOSE, 0, 0); });
      break;
  }
}

bool boxOpen(const char* beginning) {
  const auto& boxes = desktop().messageBoxes();
  return !boxes.empty() && boxes.back().result == 0 && boxes.back().text.rfind(beginning, 0) == 0;
}

bool dialogOpen(const char* name) {
  const platform::sim::DialogRecord* dialog = desktop().lastDialog(name);
  return dialog != nullptr && dialog->open;
}

TEST_F(QuitInsideABox, EveryQuitInsideEveryBoxKeepsWhatTheUserHas) {
  const std::string userText = wordsText('A', 5470, 8);   // 54,700 bytes
  const std::string shippedText = wordsText('z', 600, 10);
  const std::string small = "\nafternoon\nafterward";
  const std::string cut = dictionaryFile(small + "\nexco", small.size() + 20);
  const std::string learnedBefore = "wonderful", learnedDuring = "marvellous";

  struct Case {
    Waiting waiting;
    const char* what;       // the box's beginning, or the dialog's name
    bool startupBox;        // shown at start-up, before the message loop
    unsigned command;       // the command that opens it while the program runs
  };
  const Case cases[] = {
      {Waiting::kBufferFullAtStart, "Quillmate Buffer Full in addBufFromDisk", true, 0},
      {Waiting::kDamagedKeptNotice, "The dictionary", true, 0},
      {Waiting::kDamagedSetAside, "The dictionary", true, 0},
      {Waiting::kSaveQuestion, "Save file?", false, 21},
      {Waiting::kOptionsDialog, "SETQMATEOPT", false, 15},
      {Waiting::kFileDialog, "FOPEN_BOX", false, 250},
  };
  int runs = 0;
  for (Quit quit : {Quit::kSigterm, Quit::kSighup, Quit::kEndSession, Quit::kClose}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(quitName(quit)) + " inside " + c.what + " (case " +
                   std::to_string(static_cast<int>(c.waiting)) + ")");
      // A directory of its own: a program the session ended inside a box never closed what
      // it had open (its process would have ended), and Windows removes no open file.
      const fs::path dir = root_ / ("run" + std::to_string(++runs));
      fs::create_directories(dir);
      ASSERT_EQ(chdir(dir.string().c_str()), 0);
      const bool buffer = c.waiting == Waiting::kBufferFullAtStart;
      const bool damaged = c.waiting == Waiting::kDamagedKeptNotice ||
                           c.waiting == Waiting::kDamagedSetAside;
      writeAll(dir / "noname.qmd", buffer ? dictionaryFile(userText)
                                   : damaged ? cut
                                             : dictionaryFile(small));
      writeAll(dir / "windowsh.qmd", dictionaryFile(shippedText));
      writeAll(dir / "quillmat.opt", optionsFile(buffer));
      if (c.waiting == Waiting::kDamagedKeptNotice) {
        writeAll(dir / "noname.qmd.bad", "taken");
        for (int n = 2; n <= 99; ++n) writeAll(dir / ("noname.qmd.bad" + std::to_string(n)), "taken");
      }

      desktop().reset();
      desktop().setProgramDirectory(dir.string());
      resetProgramState();
      platform::HWND editor = desktop().createWindow("Editor");
      desktop().focus(editor);
      desktop().key(platform::VK_F7, {platform::VK_CONTROL, platform::VK_MENU});
      if (c.startupBox) {
        desktop().answerMessageBox(Answer::Later);
      } else if (c.command == 21) {
        desktop().answerMessageBox(Answer::Later);
        desktop().actInDialog("FOPEN_BOX", {{DialogAction::Click, 2, "", nullptr}});
      } else {
        desktop().actInDialog(c.what, {{DialogAction::Wait, 0, "", nullptr}});
      }
      int step = 0;
      desktop().setIdleHandler([&] {
        const bool waiting = c.startupBox || c.command == 21 ? boxOpen(c.what) : dialogOpen(c.what);
        if (step == 0 && !c.startupBox) {
          desktop().type(learnedBefore + " ");
          desktop().menuCommand(c.command);
          step = 1;
          return true;
        }
        if (step <= 1 && waiting) {
          // A word learned while the box waits; a dialog has the focus, so click back first.
          desktop().focus(editor);
          if (!buffer) desktop().type(learnedDuring + " ");
          queueQuit(quit);
          step = 2;
          return true;
        }
        return false;
      });
      testing::internal::CaptureStderr();
      const int status = desktop().runProgram(WinMain, programResources(), platform::SW_SHOWNORMAL);
      const std::string said = testing::internal::GetCapturedStderr();
      ASSERT_EQ(step, 2) << "the box or dialog never waited";

      const std::string saved = readAll(dir / "noname.qmd");
      if (c.waiting == Waiting::kDamagedKeptNotice) {
        EXPECT_EQ(saved, cut) << "the damaged dictionary that was kept is saved over";
      } else if (buffer) {
        EXPECT_EQ(saved, dictionaryFile(userText));
      } else if (damaged) {
        // What was read of the cut dictionary, its cut-off fragment too (the whole file is
        // kept aside), and the word learned meanwhile.
        EXPECT_EQ(saved, dictionaryFile(small + "\nexco\n" + learnedDuring));
      } else {
        EXPECT_EQ(saved, dictionaryFile(small + "\n" + learnedDuring + "\n" + learnedBefore));
      }
      if (c.waiting == Waiting::kDamagedSetAside) {
        EXPECT_EQ(readAll(dir / "noname.qmd.bad"), cut);
      }
      // The command that asked goes no further: Load opens no file dialog.
      if (c.command == 21) {
        EXPECT_EQ(desktop().lastDialog("FOPEN_BOX"), nullptr);
      }

      const bool signal = quit == Quit::kSigterm || quit == Quit::kSighup;
      const bool unsaved = c.waiting == Waiting::kDamagedKeptNotice;
      // The program the session ended stops inside its wait: its status is the system's.
      EXPECT_EQ(status, unsaved && quit != Quit::kEndSession ? 1 : 0);
      if (signal) {
        const std::string line = std::string("quillmate: ended by ") + quitName(quit) + "; " +
                                 (unsaved ? "the dictionary could not be saved"
                                          : "the dictionary was saved") + "\n";
        EXPECT_NE(said.find(line), std::string::npos) << said;
      }
    }
  }
}

}  // namespace
}  // namespace qm
