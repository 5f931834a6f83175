// The program's own windows and message queue: creation messages and window longs, the
// order of posted messages, PeekMessage, the close path through DefWindowProc, painting,
// and how the simulated desktop winds a program down when its input has run out.
#include "tests/platform/platform_fixture.h"

namespace platform::test {
namespace {

using PlatformMessageQueue = PlatformTest;

TEST_F(PlatformMessageQueue, CreateWindowSendsItsMessagesDuringTheCall) {
  int object = 0;
  WNDCLASS wc = {};
  static void* createParam = nullptr;
  static std::vector<UINT> order;
  order.clear();
  wc.lpfnWndProc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    order.push_back(m);
    if (m == WM_CREATE) {
      createParam = reinterpret_cast<CREATESTRUCT*>(lp)->lpCreateParams;
      EXPECT_EQ(GetWindowLong(w, 0), 0);   // the extra bytes start as zero
    }
    return DefWindowProc(w, m, wp, lp);
  };
  wc.cbWndExtra = 4;
  wc.lpszClassName = "Order";
  ASSERT_NE(RegisterClass(&wc), 0);
  EXPECT_EQ(RegisterClass(&wc), 0) << "a class is registered once";
  HWND w = CreateWindow("Order", "Caption", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, 0, 320, 160, 0, 0, 0,
                        &object);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(isOwnWindow(w));
  EXPECT_EQ(order, (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE}));
  EXPECT_EQ(createParam, &object);
  EXPECT_EQ(SetWindowLong(w, 0, reinterpret_cast<LONG_PTR>(&object)), 0);
  EXPECT_EQ(GetWindowLong(w, 0), reinterpret_cast<LONG_PTR>(&object));
  EXPECT_EQ(GetWindowLong(w, 4), 0) << "beyond the 4 extra bytes";
  char title[8];
  EXPECT_EQ(GetWindowText(w, title, sizeof title), 7);
  EXPECT_STREQ(title, "Caption");
  EXPECT_EQ(GetWindowText(w, title, 4), 3);
  EXPECT_STREQ(title, "Cap");
  EXPECT_FALSE(windowVisible(w));
  ShowWindow(w, SW_SHOWNORMAL);
  UpdateWindow(w);
  EXPECT_EQ(order.back(), WM_PAINT) << "shown and painted at once";
}

TEST_F(PlatformMessageQueue, RefusedCreationAndFaultsGiveNoWindow) {
  WNDCLASS wc = {};
  wc.lpfnWndProc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    return m == WM_CREATE ? -1 : DefWindowProc(w, m, wp, lp);
  };
  wc.lpszClassName = "Refuses";
  RegisterClass(&wc);
  EXPECT_EQ(CreateWindow("Refuses", "", 0, 0, 0, 10, 10, 0, 0, 0, nullptr), nullptr);
  EXPECT_EQ(CreateWindow("Unknown", "", 0, 0, 0, 10, 10, 0, 0, 0, nullptr), nullptr);
  faultSwitches().createWindow = true;
  EXPECT_EQ(createTestWindow(), nullptr);
  EXPECT_NE(createTestWindow(), nullptr) << "a fault switch serves one call";
  faultSwitches().registerClass = true;
  wc.lpszClassName = "Another";
  EXPECT_EQ(RegisterClass(&wc), 0);
}

TEST_F(PlatformMessageQueue, PostedMessagesComeInOrderAndPeekCanLeaveThem) {
  HWND w = createTestWindow();
  for (WPARAM id : {1, 2, 3}) ASSERT_TRUE(PostMessage(w, WM_COMMAND, id, 0));
  MSG m;
  ASSERT_TRUE(PeekMessage(&m, 0, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(m.wParam, 1u);
  ASSERT_TRUE(PeekMessage(&m, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.wParam, 1u);
  ASSERT_TRUE(GetMessage(&m, 0, 0, 0));
  EXPECT_EQ(m.wParam, 2u);
  ASSERT_TRUE(GetMessage(&m, 0, WM_COMMAND, WM_COMMAND));
  EXPECT_EQ(m.wParam, 3u);
  EXPECT_FALSE(PeekMessage(&m, 0, 0, 0, PM_REMOVE));
  EXPECT_FALSE(PostMessage(windowFromId(kOwnWindowBit | 0x12345), WM_COMMAND, 1, 0));
}

TEST_F(PlatformMessageQueue, AFullQueueRefusesMorePosts) {
  HWND w = createTestWindow();
  int posted = 0;
  while (PostMessage(w, WM_USER, 0, 0) && posted < 100000) ++posted;
  EXPECT_GT(posted, 100);
  EXPECT_LT(posted, 100000);
}

TEST_F(PlatformMessageQueue, CloseDestroysTheWindowAndEndsTheLoop) {
  HWND w = createTestWindow();
  PostMessage(w, WM_CLOSE, 0, 0);
  PostMessage(w, WM_USER, 0, 0);   // dropped with the window
  EXPECT_EQ(runLoop(), 0);
  EXPECT_FALSE(IsWindow(w));
  EXPECT_EQ(seenOf(WM_CLOSE).size(), 1u);
  EXPECT_EQ(seenOf(WM_DESTROY).size(), 1u);
  EXPECT_TRUE(seenOf(WM_USER).empty());
}

TEST_F(PlatformMessageQueue, QuitCarriesItsExitCode) {
  PostQuitMessage(7);
  MSG m;
  EXPECT_FALSE(GetMessage(&m, 0, 0, 0));
  EXPECT_EQ(m.message, WM_QUIT);
  EXPECT_EQ(m.wParam, 7u);
}

TEST_F(PlatformMessageQueue, WithNothingLeftTheDesktopClosesTheMainWindowOnce) {
  HWND w = createTestWindow();
  EXPECT_EQ(runLoop(), 0);
  EXPECT_FALSE(IsWindow(w));
  ASSERT_EQ(seenOf(WM_SYSCOMMAND).size(), 1u) << "through the system menu";
  EXPECT_EQ(seenOf(WM_SYSCOMMAND)[0].wParam, SC_CLOSE);
  EXPECT_EQ(seenOf(WM_CLOSE).size(), 1u);
}

TEST_F(PlatformMessageQueue, TheIdleHandlerRunsOnlyWhenNothingElseIsWaiting) {
  HWND w = createTestWindow();
  std::vector<std::string> steps;
  int rounds = 0;
  sim.setIdleHandler([&] {
    ++rounds;
    if (rounds == 1) {
      // A box opened now is answered without asking the handler again.
      sim.call([&] {
        steps.push_back("call");
        sim.answerMessageBox(sim::Answer::No);
        steps.push_back(MessageBox(w, "?", " ", MB_YESNOCANCEL) == IDNO ? "answered" : "wrong");
      });
      return true;
    }
    steps.push_back("idle " + std::to_string(rounds));
    return false;   // nothing more: the desktop closes the main window
  });
  EXPECT_EQ(runLoop(), 0);
  EXPECT_EQ(steps, (std::vector<std::string>{"call", "answered", "idle 2"}));
  EXPECT_EQ(seenOf(WM_CLOSE).size(), 1u);
}

TEST_F(PlatformMessageQueue, PaintKeepsTheTextDrawn) {
  static const char* text = "path\r\nQuillmate   is assisting applications:\r\n\r\n";
  WNDCLASS wc = {};
  wc.lpfnWndProc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m != WM_PAINT) return DefWindowProc(w, m, wp, lp);
    InvalidateRect(w, nullptr, TRUE);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(w, &ps);
    DWORD extent = GetTextExtent(dc, "X", 1);
    RECT r;
    GetClientRect(w, &r);
    r.left += 2 * LOWORD(extent);
    DrawText(dc, text, lstrlen(text), &r, DT_WORDBREAK);
    EndPaint(w, &ps);
    return 0;
  };
  wc.lpszClassName = "Painter";
  RegisterClass(&wc);
  HWND w = CreateWindow("Painter", "", WS_OVERLAPPEDWINDOW, 0, 0, 320, 160, 0, 0, 0, nullptr);
  ShowWindow(w, SW_SHOW);
  UpdateWindow(w);
  EXPECT_EQ(sim.statusText(), text);
  const PaintRecord* paint = paintRecord(w);
  ASSERT_NE(paint, nullptr);
  ASSERT_EQ(paint->count, 1);
  EXPECT_EQ(paint->texts[0].format, DT_WORDBREAK);
  EXPECT_EQ(paint->texts[0].rect.left, 16);
  // A posted WM_PAINT paints again, although nothing is invalid.
  PostMessage(w, WM_PAINT, 0, 0);
  text = "second";
  MSG m;
  GetMessage(&m, 0, 0, 0);
  DispatchMessage(&m);
  EXPECT_EQ(sim.statusText(), "second");
}

TEST_F(PlatformMessageQueue, LinesBreakAtLineEndsAndBlanks) {
  struct Case {
    const char* text;
    int width;   // pixels; the simulated font is 8 pixels per character
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"one\r\ntwo", 800, {"one", "two"}},
      {"a b c d", 24, {"a b", "c d"}},
      {"longword x", 16, {"longword", "x"}},
      {"end\r\n", 800, {"end", ""}},
      {"\r\n\r\nx", 800, {"", "", "x"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<std::string> lines;
    breakLines(c.text, -1, c.width, [](const char* s, int n, void* out) {
      static_cast<std::vector<std::string>*>(out)->emplace_back(s, size_t(n));
    }, &lines);
    EXPECT_EQ(lines, c.lines);
  }
}

}  // namespace
}  // namespace platform::test
