// The program's resources as the platform builds them: every dialog template opens with its
// caption and its controls in template order; the icon is there.
#include "tests/platform/platform_fixture.h"

namespace platform::test {
namespace {

using PlatformResources = PlatformTest;

// Initialises nothing; Escape ends the dialog with 0.
BOOL quietProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_COMMAND && commandId(wParam) == IDCANCEL) EndDialog(dialog, 0);
  return message == WM_INITDIALOG || message == WM_COMMAND;
}

TEST_F(PlatformResources, EveryDialogOpensWithItsControls) {
  struct Case {
    const char* name;
    const char* caption;
    std::vector<int> ids;
  };
  const Case cases[] = {
      {"EDLINE_BOX", "Program Name", {102, 101, 103, 104}},
      {"QMADDPHRASE", "Add Phrase", {102, 101, 103, 104}},
      {"QMAPPSETUP", "Program Name", {102, 101, 103, 104}},
      {"FOPEN_BOX", "", {124, 301, 123, 302, 121, 303, 122, 304, 1, 2}},
      {"MLINEEDIT", "Quillmate Dictionary [new line = Ctrl-Enter]", {101, 103, 104}},
      {"SETQMATEOPT", "Quillmate Options",
       {1005, 1006, 1007, 1008, 1009, 1010, 1002, 1003, 1004, 1011, 1012, 103, 104, -1, -1, -1, -1, -1, 1013}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int> ids;
    std::string caption;
    sim.actInDialog(c.name, {sim::DialogAction{sim::DialogAction::Call, 0, "", [&](HWND dialog) {
                               WindowView view;
                               windowView(dialog, &view);
                               caption = view.text;
                               for (int i = 0; i < dialogControlCount(dialog); ++i) {
                                 ids.push_back(controlId(dialogControlAt(dialog, i)));
                               }
                             }}});
    EXPECT_EQ(DialogBox(0, c.name, 0, quietProc), 0);
    EXPECT_EQ(caption, c.caption);
    EXPECT_EQ(ids, c.ids);
  }
  EXPECT_NE(LoadIcon(0, "qm"), nullptr);
  EXPECT_EQ(LoadIcon(0, "other"), nullptr);
}

TEST_F(PlatformResources, TheOptionsRadioButtonsAreOneGroup) {
  sim.actInDialog("SETQMATEOPT", {sim::DialogAction{sim::DialogAction::Call, 0, "", [](HWND dialog) {
                                    CheckRadioButton(dialog, 1005, 1007, 1005);
                                  }},
                                  sim::DialogAction{sim::DialogAction::Click, 1007, "", {}},
                                  sim::DialogAction{sim::DialogAction::Click, 1012, "", {}}});
  DialogBox(0, "SETQMATEOPT", 0, quietProc);
  const sim::DialogRecord* record = sim.lastDialog("SETQMATEOPT");
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->control(1005)->checked, 0);
  EXPECT_EQ(record->control(1007)->checked, 1);
  EXPECT_EQ(record->control(1012)->checked, 1);
  EXPECT_TRUE(sim.notes().empty());
}

}  // namespace
}  // namespace platform::test
