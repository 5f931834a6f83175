// Tests of start-up and shutdown run from WinMain on the simulated desktop, for what a
// scenario script cannot reach: the failures at start-up (faults switched on in the platform,
// and a word list that cannot be allocated), the main window as created, the message box of
// showMessage, and WM_ENDSESSION.
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <filesystem>
#include <new>
#include <string>

#include "assist/assist_state.h"
#include "assist/program_context.h"
#include "engine/dictionary_buffer.h"
#include "engine/engine_state.h"
#include "engine/show_message.h"
#include "platform/backend_services.h"
#include "platform/platform.h"
#include "platform/sim/sim_desktop.h"
#include "resources/program_resources.h"
#include "shell/main_commands.h"
#include "shell/program_reset.h"
#include "shell/show_message_box.h"
#include "shell/win_main.h"
#include "resources/command_ids.h"

namespace {
// When set, the allocation of a word list fails, as when memory is short.
bool failWordListAllocation = false;
}  // namespace

// The engine allocates its word list with new (std::nothrow); this test program replaces that
// allocation function to make it fail on command. Everything else is allocated as usual.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (failWordListAllocation && size == sizeof(qm::DictionaryBuffer)) return nullptr;
  // The ordinary allocation, so that the ordinary operator delete matches it. Running out of
  // memory for real ends the test program.
  return ::operator new(size);
}

namespace qm {
namespace {

using platform::sim::desktop;
namespace fs = std::filesystem;

class WinMainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char buffer[PATH_MAX];
    saved_ = getcwd(buffer, sizeof buffer) != nullptr ? buffer : "";
    dir_ = fs::temp_directory_path() / ("qm_win_main_" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    dir_ = fs::canonical(dir_);
    ASSERT_EQ(chdir(dir_.string().c_str()), 0);
    desktop().reset();
    desktop().setProgramDirectory(dir_.string());
    resetProgramState();
  }
  void TearDown() override {
    failWordListAllocation = false;
    desktop().setIdleHandler(nullptr);
    desktop().reset();
    resetProgramState();
    if (!saved_.empty()) {
      EXPECT_EQ(chdir(saved_.c_str()), 0);
    }
    fs::remove_all(dir_);
  }

  int run() { return platform::runTask(WinMain, programResources(), platform::SW_SHOWNORMAL); }

  std::string lastMessage() {
    const auto& boxes = desktop().messageBoxes();
    return boxes.empty() ? std::string("(none)") : boxes.back().text;
  }

  fs::path dir_;
  std::string saved_;
};

TEST_F(WinMainTest, EndsCleanlyWhenSomethingItNeedsCannotBeHad) {
  struct Case {
    const char* what;
    void (*arrange)();
    const char* message;  // nullptr: none
  };
  const Case cases[] = {
      {"word list", [] { failWordListAllocation = true; }, "Memory Allocation Error"},
      {"class", [] { platform::faultSwitches().registerClass = true; }, nullptr},
      {"window", [] { platform::faultSwitches().createWindow = true; }, nullptr},
      {"hook", [] { platform::faultSwitches().setWindowsHook = true; }, "Unable to open Quillmate"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    desktop().reset();
    desktop().setProgramDirectory(dir_.string());
    resetProgramState();
    c.arrange();
    EXPECT_EQ(run(), 0);
    failWordListAllocation = false;
    const auto& boxes = desktop().messageBoxes();
    if (c.message == nullptr) {
      EXPECT_EQ(boxes.size(), 0u) << lastMessage();
    } else {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].text, c.message);
      EXPECT_EQ(boxes[0].caption, " ");
      EXPECT_EQ(boxes[0].style, platform::MB_ICONINFORMATION | platform::MB_OK);
    }
    EXPECT_EQ(engineState.mainWordList, nullptr);
    EXPECT_EQ(platform::mainWindow(), nullptr);
    // Nothing was saved: the program never got as far as running.
    EXPECT_FALSE(fs::exists(dir_ / "noname.qmd"));
    EXPECT_FALSE(fs::exists(dir_ / "quillmat.dpt"));
  }
}

TEST_F(WinMainTest, CreatesTheMainWindowWithItsCaptionSizeAndMenu) {
  desktop().setScreenSize(800, 600);
  platform::WindowView view = {};
  std::string caption;
  int menuItems = -1;
  desktop().setIdleHandler([&] {
    if (platform::mainWindow() != nullptr &&
        platform::windowView(platform::mainWindow(), &view)) {
      caption = view.text != nullptr ? view.text : "";
      menuItems = platform::GetMenuItemCount(view.menu);
    }
    return false;
  });
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(caption, "Quillmate  [Ctrl+Alt+F7]");
  EXPECT_EQ(view.cx, 400);
  EXPECT_EQ(view.cy, 200);
  EXPECT_TRUE(view.visible);
  EXPECT_EQ(menuItems, 2);  // File and Option
}

TEST_F(WinMainTest, EndOfSessionSavesOnlyWhenTheSessionEnds) {
  bool listAfterCancelledEnd = false;
  bool listAfterEnd = false;
  desktop().setIdleHandler([&] {
    platform::SendMessage(assistState.context.mainWindowHandle, platform::WM_ENDSESSION, 0, 0);
    listAfterCancelledEnd = engineState.mainWordList != nullptr && !fs::exists(dir_ / "noname.qmd");
    EXPECT_EQ(
        platform::SendMessage(assistState.context.mainWindowHandle, platform::WM_ENDSESSION, 1, 0),
        1);
    // The save only read the list: it is released at the end, at the top.
    listAfterEnd = engineState.mainWordList != nullptr;
    // Commands now do nothing: what the save wrote stays what the user has.
    using namespace command_ids;
    for (unsigned id : {kLoad, kSave, kSaveAs, kSubtract, kAddPhrase, kEdit, kShowPopup,
                        kFirstCompletion, kAdd, kFirstAddedRemoval}) {
      runMainCommand(id);
    }
    return false;
  });
  EXPECT_EQ(run(), 0);
  EXPECT_TRUE(listAfterCancelledEnd);
  EXPECT_TRUE(listAfterEnd);
  EXPECT_EQ(engineState.mainWordList, nullptr);
  EXPECT_TRUE(fs::exists(dir_ / "noname.qmd"));
  EXPECT_EQ(fs::file_size(dir_ / "quillmat.dpt"), 81u);
  EXPECT_TRUE(desktop().dialogs().empty());
}

TEST(ShowMessageBox, AsksWithTheRightButtonsAndMapsTheAnswers) {
  using platform::sim::Answer;
  struct Case {
    const char* choices;
    Answer answer;
    int16_t expected;
    platform::UINT style;
  };
  const Case cases[] = {
      {"", Answer::Ok, kAnswerYes, platform::MB_ICONINFORMATION | platform::MB_OK},
      {"yn", Answer::Yes, kAnswerYes, platform::MB_ICONINFORMATION | platform::MB_YESNOCANCEL},
      {"yn", Answer::No, kAnswerNo, platform::MB_ICONINFORMATION | platform::MB_YESNOCANCEL},
      {"yn", Answer::Cancel, kAnswerCancel,
       platform::MB_ICONINFORMATION | platform::MB_YESNOCANCEL},
      {"|", Answer::Cancel, kAnswerCancel, platform::MB_ICONINFORMATION | platform::MB_YESNOCANCEL},
  };
  for (const Case& c : cases) {
    desktop().reset();
    desktop().answerMessageBox(c.answer);
    EXPECT_EQ(showMessageBox("Question", c.choices), c.expected) << c.choices;
    ASSERT_EQ(desktop().messageBoxes().size(), 1u);
    EXPECT_EQ(desktop().messageBoxes()[0].caption, " ");
    EXPECT_EQ(desktop().messageBoxes()[0].style, c.style);
  }
  // No box could be shown: counted as No.
  desktop().reset();
  platform::faultSwitches().messageBox = true;
  EXPECT_EQ(showMessageBox("Question", "yn"), kAnswerNo);
  desktop().reset();
}

}  // namespace
}  // namespace qm
