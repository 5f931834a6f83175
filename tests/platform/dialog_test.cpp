// Dialogs from templates: the control model, its notifications, the modal loop and the
// user's actions as the simulated desktop performs them.
#include <iterator>

#include "tests/platform/platform_fixture.h"

namespace platform::test {
namespace {

constexpr DialogItemTemplate kItems[] = {
    // id          class                  style                            text        x   y  cx  cy
    {101, ControlClass::Edit, WS_BORDER, "", 4, 4, 60, 12},
    {102, ControlClass::Edit, ES_MULTILINE | WS_BORDER, "", 4, 20, 60, 24},
    {201, ControlClass::Button, BS_AUTOCHECKBOX, "Check", 70, 4, 40, 12},
    {301, ControlClass::Button, BS_AUTORADIOBUTTON, "One", 70, 20, 40, 12},
    {302, ControlClass::Button, BS_AUTORADIOBUTTON, "Two", 70, 32, 40, 12},
    {303, ControlClass::Button, BS_AUTORADIOBUTTON, "Three", 70, 44, 40, 12},
    {401, ControlClass::ListBox, LBS_SORT | LBS_NOTIFY, "", 4, 50, 60, 40},
    {kNoControlId, ControlClass::Static, SS_LEFT, "Label", 4, 92, 40, 8},
    {1, ControlClass::Button, BS_DEFPUSHBUTTON, "OK", 120, 4, 30, 14},
    {2, ControlClass::Button, BS_PUSHBUTTON, "Cancel", 120, 20, 30, 14},
    {3, ControlClass::Button, BS_PUSHBUTTON | WS_DISABLED, "Never", 120, 36, 30, 14},
};
constexpr DialogTemplate kDialogs[] = {
    {"TESTDIALOG", WS_POPUP | WS_CAPTION | WS_SYSMENU, 10, 10, 160, 100, "Test dialog", nullptr, 0,
     kItems, static_cast<int>(std::size(kItems))},
};
constexpr ResourceSet kResources = {nullptr, 0, kDialogs, 1, nullptr, 0};

struct Notification {
  int id;
  int code;
  bool operator==(const Notification& o) const { return id == o.id && code == o.code; }
};

std::vector<Notification> notifications;
std::string okText;
bool endInInit = false;

BOOL testDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      SendDlgItemMessage(dialog, 101, EM_LIMITTEXT, 5, 0);
      SetDlgItemText(dialog, 101, "hi");
      CheckRadioButton(dialog, 301, 303, 302);
      for (const char* s : {"beta", "Alpha", "gamma"}) {
        SendDlgItemMessage(dialog, 401, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
      }
      if (endInInit) EndDialog(dialog, 5);
      return TRUE;
    case WM_COMMAND:
      notifications.push_back({commandId(wParam), commandCode(wParam)});
      if (commandId(wParam) == 1) {
        char buffer[16];
        GetDlgItemText(dialog, 101, buffer, sizeof buffer);
        okText = buffer;
        EndDialog(dialog, 42);
      } else if (commandId(wParam) == IDCANCEL) {
        EndDialog(dialog, 0);
      }
      return TRUE;
    default:
      return FALSE;
  }
}

class PlatformDialog : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    setProgramResources(&kResources);
    notifications.clear();
    okText.clear();
    endInInit = false;
  }
  static sim::DialogAction act(sim::DialogAction::Kind kind, int id, const char* text = "") {
    return sim::DialogAction{kind, id, text, {}};
  }
};

using A = sim::DialogAction;

TEST_F(PlatformDialog, RoundTripWithNotifications) {
  sim.actInDialog("TESTDIALOG", {act(A::SetText, 101, "abcdefgh"), act(A::SetText, 102, "x\ny"),
                                 act(A::Click, 201), act(A::Click, 301), act(A::Select, 401, "GAMMA"),
                                 act(A::DoubleClick, 401, "Alpha"), act(A::Click, 3), act(A::Click, 1)});
  EXPECT_EQ(DialogBox(0, "testdialog", 0, testDialogProc), 42);
  EXPECT_EQ(okText, "abcde") << "typing stops at the text limit";
  const std::vector<Notification> expected = {
      {101, EN_CHANGE},      {101, EN_CHANGE},      {102, EN_CHANGE},  {201, BN_CLICKED},
      {301, BN_CLICKED},     {401, LBN_SELCHANGE},  {401, LBN_SELCHANGE}, {401, LBN_DBLCLK},
      {1, BN_CLICKED}};
  EXPECT_EQ(notifications, expected);
  const sim::DialogRecord* record = sim.lastDialog("TESTDIALOG");
  ASSERT_NE(record, nullptr);
  EXPECT_FALSE(record->open);
  EXPECT_EQ(record->result, 42);
  EXPECT_EQ(record->caption, "Test dialog");
  EXPECT_EQ(record->control(102)->text, "x\r\ny");
  EXPECT_EQ(record->control(201)->checked, 1);
  EXPECT_EQ(record->control(301)->checked, 1);
  EXPECT_EQ(record->control(302)->checked, 0);
  EXPECT_EQ(record->control(401)->items, (std::vector<std::string>{"Alpha", "beta", "gamma"}));
  EXPECT_EQ(record->control(401)->selection, 0);
  ASSERT_EQ(sim.notes().size(), 1u) << "the disabled button cannot be clicked";
  EXPECT_NE(sim.notes()[0].find("click 3"), std::string::npos);
}

TEST_F(PlatformDialog, ADialogOutOfActionsIsCancelled) {
  sim.actInDialog("TESTDIALOG", {act(A::SetText, 101, "typed")});
  EXPECT_EQ(DialogBox(0, "TESTDIALOG", 0, testDialogProc), 0);
  EXPECT_EQ(notifications.back(), (Notification{IDCANCEL, 0}));
  EXPECT_EQ(sim.lastDialog("TESTDIALOG")->control(101)->text, "typed");
  // With no actions queued at all, it is cancelled at once.
  notifications.clear();
  EXPECT_EQ(DialogBox(0, "TESTDIALOG", 0, testDialogProc), 0);
  EXPECT_EQ(notifications, (std::vector<Notification>{{101, EN_CHANGE}, {IDCANCEL, 0}}));
}

TEST_F(PlatformDialog, MissingTemplatesAndFaultsGiveMinusOne) {
  EXPECT_EQ(DialogBox(0, "NOSUCHDIALOG", 0, testDialogProc), -1);
  faultSwitches().dialogBox = true;
  EXPECT_EQ(DialogBox(0, "TESTDIALOG", 0, testDialogProc), -1);
  endInInit = true;
  EXPECT_EQ(DialogBox(0, "TESTDIALOG", 0, testDialogProc), 5) << "EndDialog during WM_INITDIALOG";
}

TEST_F(PlatformDialog, TheOwnerIsDisabledAndTheFocusComesBack) {
  HWND owner = createTestWindow();
  HWND app = sim.createWindow("Editor");
  sim.focus(app);
  sim.deliverQueuedInput();
  bool ownerEnabledInside = true;
  HWND focusInside = 0;
  HWND edit = 0;
  sim.actInDialog("TESTDIALOG", {A{A::Call, 0, "", [&](HWND dialog) {
                                     ownerEnabledInside = windowEnabled(owner);
                                     focusInside = GetFocus();
                                     edit = GetDlgItem(dialog, 101);
                                     EXPECT_EQ(GetParent(dialog), owner);
                                     EXPECT_EQ(GetParent(edit), dialog);
                                   }}});
  DialogBox(0, "TESTDIALOG", owner, testDialogProc);
  EXPECT_FALSE(ownerEnabledInside);
  EXPECT_EQ(focusInside, edit) << "the first control takes the focus";
  EXPECT_TRUE(windowEnabled(owner));
  EXPECT_EQ(GetFocus(), app);
}

TEST_F(PlatformDialog, KeysTypedIntoTheFocusedEditAndEnter) {
  sim.type("ok!");
  sim.key(VK_BACK);
  sim.key(VK_RETURN);
  EXPECT_EQ(DialogBox(0, "TESTDIALOG", 0, testDialogProc), 42);
  EXPECT_EQ(okText, "hiok") << "typed at the end of the text, Backspace removes the last";
}

TEST_F(PlatformDialog, GetTextCopiesOneLessThanTheSize) {
  sim.actInDialog("TESTDIALOG", {A{A::Call, 0, "", [](HWND dialog) {
                                     char buffer[8] = "xxxxxxx";
                                     EXPECT_EQ(SendDlgItemMessage(dialog, 101, WM_GETTEXT, 2,
                                                                  reinterpret_cast<LPARAM>(buffer)),
                                               1);
                                     EXPECT_STREQ(buffer, "h");
                                     EXPECT_EQ(SendMessage(GetDlgItem(dialog, 101), WM_GETTEXTLENGTH, 0, 0), 2);
                                     EXPECT_EQ(IsDlgButtonChecked(dialog, 302), 1u);
                                     CheckDlgButton(dialog, 201, 1);
                                     EXPECT_EQ(IsDlgButtonChecked(dialog, 201), 1u);
                                   }}});
  DialogBox(0, "TESTDIALOG", 0, testDialogProc);
  EXPECT_EQ(notifications.size(), 2u) << "EN_CHANGE of the initial text, then IDCANCEL only";
}

}  // namespace
}  // namespace platform::test
