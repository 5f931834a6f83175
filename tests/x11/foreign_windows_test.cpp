// Other applications' windows on a real X server: the focus window (also under PointerRoot),
// the parent chain that stops at the client window and never climbs into a window manager's
// frame, titles from _NET_WM_NAME and WM_NAME, class names from WM_CLASS, and windows that vanish under our feet.
#include <gtest/gtest.h>

#include "platform/x11/foreign_windows.h"
#include "platform/x11/x_error_trap.h"
#include "tests/x11/xvfb_server.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <memory>
#include <cstdlib>
#include <string>

namespace {

using platform::x11::ForeignWindows;

class WindowsOnXvfb : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.start());
    ours = XOpenDisplay(server.name().c_str());
    app = XOpenDisplay(server.name().c_str());
    ASSERT_TRUE(ours && app);
    static platform::x11::ErrorTraps traps;
    platform::x11::installErrorHandler(traps);
    windows = std::make_unique<ForeignWindows>(ours);
  }
  void TearDown() override {
    windows.reset();
    if (app) XCloseDisplay(app);
    if (ours) XCloseDisplay(ours);
  }

  // A top-level window of the other application, mapped and viewable.
  Window topLevel(int x, int y, int w, int h) {
    Window window = XCreateSimpleWindow(app, DefaultRootWindow(app), x, y, w, h, 0, 0, 0);
    XSelectInput(app, window, StructureNotifyMask);
    XMapWindow(app, window);
    XSync(app, False);
    waitMapped(window);
    return window;
  }
  void waitMapped(Window window) {
    qmtest::waitForEvent(ours, [&] {
      XWindowAttributes a;
      return XGetWindowAttributes(ours, window, &a) && a.map_state == IsViewable;
    });
  }
  void setUtf8Name(Window window, const std::string& name) {
    XChangeProperty(app, window, XInternAtom(app, "_NET_WM_NAME", False),
                    XInternAtom(app, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(name.data()), int(name.size()));
    XSync(app, False);
  }
  std::string titleOf(Window window, int limit = 100) {
    char buffer[128] = "x";
    int length = windows->title(window, buffer, limit);
    EXPECT_EQ(length, int(std::string(buffer).size()));
    return buffer;
  }

  qmtest::XvfbServer server;
  Display* ours = nullptr;
  Display* app = nullptr;
  std::unique_ptr<ForeignWindows> windows;
};

TEST_F(WindowsOnXvfb, TitlesComeFromNetWmNameElseWmName) {
  struct Case {
    const char* what;
    const char* wmName;     // nullptr: none
    const char* netWmName;  // UTF-8; nullptr: none
    int limit;
    std::string expected;
  };
  const Case cases[] = {
      {"WM_NAME alone", "Plain Title", nullptr, 100, "Plain Title"},
      {"_NET_WM_NAME wins", "Old", "New Title", 100, "New Title"},
      {"Latin-1 kept, others '?'", nullptr, "Gr\xC3\xBC\xC3\x9F" "e \xE2\x98\x83!", 100,
       "Gr\xFC\xDF" "e ?!"},
      {"a broken sequence", nullptr, "a\xC3(b", 100, "a?(b"},
      {"cut at the limit", "Longer title", nullptr, 6, "Longe"},
      {"no title at all", nullptr, nullptr, 100, ""},
  };
  for (const Case& c : cases) {
    Window w = XCreateSimpleWindow(app, DefaultRootWindow(app), 0, 0, 10, 10, 0, 0, 0);
    if (c.wmName) XStoreName(app, w, c.wmName);
    if (c.netWmName) setUtf8Name(w, c.netWmName);
    XSync(app, False);
    EXPECT_EQ(titleOf(w, c.limit), c.expected) << c.what;
  }
}

TEST_F(WindowsOnXvfb, ClassNamesAreTheClassPartOfWmClass) {
  struct Case {
    const char* instance;    // nullptr: no WM_CLASS at all
    const char* className;
    int limit;
    std::string expected;
  };
  const Case cases[] = {
      {"xterm", "XTerm", 100, "XTerm"},
      {"mousepad", "Mousepad", 100, "Mousepad"},
      {"chromium", "Chromium", 4, "Chr"},
      {"x", "", 100, ""},
      {nullptr, nullptr, 100, ""},
  };
  for (const Case& c : cases) {
    Window w = XCreateSimpleWindow(app, DefaultRootWindow(app), 0, 0, 10, 10, 0, 0, 0);
    XStoreName(app, w, "a document - an editor");
    if (c.instance) {
      XClassHint hint = {const_cast<char*>(c.instance), const_cast<char*>(c.className)};
      XSetClassHint(app, w, &hint);
    }
    XSync(app, False);
    char buffer[128] = "x";
    int length = windows->className(w, buffer, c.limit);
    EXPECT_EQ(std::string(buffer), c.expected) << c.className;
    EXPECT_EQ(length, int(c.expected.size()));
  }
}

TEST_F(WindowsOnXvfb, FocusAlsoUnderPointerRootAndNone) {
  Window left = topLevel(0, 0, 300, 300);
  Window right = topLevel(400, 0, 300, 300);
  XSetInputFocus(app, right, RevertToParent, CurrentTime);
  XSync(app, False);
  EXPECT_EQ(windows->focus(), right);

  // Focus follows the pointer: the window under it is the focus.
  XSetInputFocus(app, PointerRoot, RevertToPointerRoot, CurrentTime);
  XTestFakeMotionEvent(app, 0, 100, 100, CurrentTime);
  XSync(app, False);
  EXPECT_EQ(windows->focus(), left);
  XTestFakeMotionEvent(app, 0, 500, 100, CurrentTime);
  XSync(app, False);
  EXPECT_EQ(windows->focus(), right);
  XTestFakeMotionEvent(app, 0, 900, 700, CurrentTime);  // over the root
  XSync(app, False);
  EXPECT_EQ(windows->focus(), 0u);

  XSetInputFocus(app, None, RevertToNone, CurrentTime);
  XSync(app, False);
  EXPECT_EQ(windows->focus(), 0u);
}

TEST_F(WindowsOnXvfb, ParentsStopAtTheApplicationsTopLevelWindow) {
  Window top = topLevel(0, 0, 300, 200);
  Window panel = XCreateSimpleWindow(app, top, 10, 10, 200, 100, 0, 0, 0);
  Window field = XCreateSimpleWindow(app, panel, 5, 5, 100, 30, 0, 0, 0);
  XMapWindow(app, panel);
  XMapWindow(app, field);
  XSync(app, False);
  EXPECT_EQ(windows->parent(field), panel);
  EXPECT_EQ(windows->parent(panel), top);
  EXPECT_EQ(windows->parent(top), 0u);
  EXPECT_EQ(windows->parent(windows->root()), 0u);
  EXPECT_EQ(windows->parent(0), 0u);

  // The caret's stand-in: the middle of the top-level window whatever window inside it has
  // the focus, in the focused window's coordinates, and where that is on the screen.
  ForeignWindows::Place place;
  ASSERT_TRUE(windows->placeOf(field, top, place));
  EXPECT_EQ(place.left + place.width / 2 - place.focusLeft, 150 - 10 - 5);
  EXPECT_EQ(place.top + place.height / 2 - place.focusTop, 100 - 10 - 5);
  int x = 150 - 10 - 5, y = 100 - 10 - 5;
  ASSERT_TRUE(windows->toScreen(field, x, y));
  EXPECT_EQ(x, 150);
  EXPECT_EQ(y, 100);
  ASSERT_TRUE(windows->placeOf(top, top, place));
  EXPECT_EQ(place.left + place.width / 2 - place.focusLeft, 150);
  EXPECT_EQ(place.top + place.height / 2 - place.focusTop, 100);
}

TEST_F(WindowsOnXvfb, UnderAWindowManagerTheClientIsTheTopAndNotItsFrame) {
  // The client is on the screen first; the window manager takes it into a frame as it starts.
  Window client = XCreateSimpleWindow(app, DefaultRootWindow(app), 50, 50, 300, 200, 0, 0, 0);
  Window field = XCreateSimpleWindow(app, client, 10, 10, 100, 30, 0, 0, 0);
  XStoreName(app, client, "Framed Client");
  XMapWindow(app, field);
  XMapWindow(app, client);
  XSync(app, False);
  // openbox's home: a fresh directory, so that nothing of it lands elsewhere.
  const std::string home = qmtest::makeTemporaryDirectory("qm-openbox-home-");
  ASSERT_FALSE(home.empty());
  pid_t openbox = server.spawn({"openbox", "--sm-disable"}, {"HOME=" + home});
  ASSERT_GT(openbox, 0);
  XSelectInput(ours, DefaultRootWindow(ours), SubstructureNotifyMask);
  // Wait until the window manager has put it in a frame and marked it with WM_STATE.
  Window frame = 0;
  Atom lastType = None;
  ASSERT_TRUE(qmtest::waitForEvent(ours, [&] {
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(ours, client, &root, &parent, &children, &count)) return false;
    if (children) XFree(children);
    Atom wmState = XInternAtom(ours, "WM_STATE", False), type = None;
    int format;
    unsigned long items = 0, after;
    unsigned char* data = nullptr;
    XGetWindowProperty(ours, client, wmState, 0, 2, False, AnyPropertyType, &type, &format, &items,
                       &after, &data);
    if (data) XFree(data);
    frame = parent;
    lastType = type;
    return parent != root && type != None;
  }, 10000)) << "parent " << frame << " WM_STATE " << lastType;

  EXPECT_EQ(windows->parent(field), client);
  EXPECT_EQ(windows->parent(client), 0u) << "the frame of the window manager is not the parent";
  EXPECT_EQ(titleOf(client), "Framed Client");

  // A focus on the frame itself stands for the client inside it.
  while (frame && windows->parent(frame) == 0) {
    Window root, up, *children = nullptr;
    unsigned count = 0;
    XQueryTree(ours, frame, &root, &up, &children, &count);
    if (children) XFree(children);
    if (up == root) break;
    frame = up;
  }
  XSetInputFocus(app, frame, RevertToParent, CurrentTime);
  XSync(app, False);
  EXPECT_EQ(windows->focus(), client);
  qmtest::stopProcess(openbox);
  std::system(("rm -rf '" + home + "'").c_str());
}

TEST_F(WindowsOnXvfb, AVanishedWindowAnswersNothingAndEndsNothing) {
  Window gone = topLevel(0, 0, 100, 100);
  XStoreName(app, gone, "Soon Gone");
  XDestroyWindow(app, gone);
  XSync(app, False);
  char buffer[32] = "x";
  EXPECT_EQ(windows->title(gone, buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(windows->className(gone, buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(windows->parent(gone), 0u);
  EXPECT_FALSE(windows->exists(gone));
  int x = 0, y = 0;
  ForeignWindows::Place place;
  EXPECT_FALSE(windows->placeOf(gone, gone, place));
  EXPECT_FALSE(windows->toScreen(gone, x, y));
  // The focus reverts to the root when its window goes: no window.
  Window focused = topLevel(0, 0, 100, 100);
  XSetInputFocus(app, focused, RevertToPointerRoot, CurrentTime);
  XDestroyWindow(app, focused);
  XSync(app, False);
  EXPECT_EQ(windows->focus(), 0u);
}

}  // namespace
