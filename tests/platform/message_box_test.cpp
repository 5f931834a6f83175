// Message boxes: queued answers, the first button when none is queued, and the hook running
// while a box is open.
#include "tests/platform/platform_fixture.h"

namespace platform::test {
namespace {

using PlatformMessageBox = PlatformTest;
using sim::Answer;

TEST_F(PlatformMessageBox, AnswersAndTheFirstButton) {
  struct Case {
    UINT style;
    std::vector<Answer> queued;
    int result;
    size_t notes;
  };
  const Case cases[] = {
      {MB_OK, {}, IDOK, 0},
      {MB_YESNOCANCEL, {}, IDYES, 0},
      {MB_YESNOCANCEL, {Answer::No}, IDNO, 0},
      {MB_YESNOCANCEL, {Answer::Cancel}, IDCANCEL, 0},
      {MB_OK, {Answer::Ok}, IDOK, 0},
      {MB_OK, {Answer::No}, IDOK, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "style " << c.style << " answers " << c.queued.size());
    sim.clearRecords();
    for (Answer a : c.queued) sim.answerMessageBox(a);
    EXPECT_EQ(MessageBox(0, "Save file?\r\nx.qmd", " ", MB_ICONINFORMATION | c.style), c.result);
    ASSERT_EQ(sim.messageBoxes().size(), 1u);
    EXPECT_EQ(sim.messageBoxes()[0].text, "Save file?\r\nx.qmd");
    EXPECT_EQ(sim.messageBoxes()[0].caption, " ");
    EXPECT_EQ(sim.messageBoxes()[0].style, MB_ICONINFORMATION | c.style);
    EXPECT_EQ(sim.messageBoxes()[0].result, c.result);
    EXPECT_EQ(sim.notes().size(), c.notes);
  }
  faultSwitches().messageBox = true;
  EXPECT_EQ(MessageBox(0, "x", " ", MB_OK), 0);
}

TEST_F(PlatformMessageBox, KeysQueuedBeforeTheAnswerAreDeliveredWhileItIsOpen) {
  static int keysSeen = 0;
  static HHOOK chain = nullptr;
  keysSeen = 0;
  chain = SetWindowsHook(WH_KEYBOARD, [](int code, WPARAM w, LPARAM l) -> LRESULT {
    ++keysSeen;
    DefHookProc(code, w, l, &chain);
    return 0;
  });
  HWND app = sim.createWindow("Editor");
  sim.focus(app);
  sim.type("ok");
  sim.answerMessageBox(Answer::No);
  HWND owner = createTestWindow();
  PostMessage(owner, WM_USER, 0, 0);
  EXPECT_EQ(MessageBox(owner, "Buffer full", " ", MB_YESNOCANCEL), IDNO);
  EXPECT_EQ(keysSeen, 4);
  EXPECT_EQ(sim.text(app), "ok");
  EXPECT_EQ(seenOf(WM_USER).size(), 1u) << "messages are dispatched inside the box";
  EXPECT_TRUE(windowEnabled(owner));
}

}  // namespace
}  // namespace platform::test
