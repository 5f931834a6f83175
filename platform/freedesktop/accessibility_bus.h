// File: platform/freedesktop/accessibility_bus.h
// Our client of the desktop's accessibility bus (AT-SPI over D-Bus), where one runs, for
// every backend of a Linux desktop (X11, the input method). It follows the object that has
// the keyboard focus in the applications that expose theirs: which process and application it
// belongs to, the title of its window, whether it is a password field, and where its caret
// is on the screen. A backend owns one; open() at start-up, then dispatch() whenever fd() is
// readable. Nothing here knows of any display server.
//
//   [X] Focus events, roles and processes: a password field is known as such
//   [X] The application's name and the title of the focused object's window (its top-level
//       ancestor below the application), found by walking up the parents
//   [X] The caret: the character extents at the caret offset, asked again at each caret move
//   [X] Never waits for another application: every call is sent without waiting, its reply
//       read when it arrives, inside the program's one wait (only open() waits, briefly, for
//       the bus itself)
//   [ ] Applications that expose nothing (xterm, other terminals), or only when accessibility
//       is switched on for them (Qt: QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1; Chromium:
//       --force-renderer-accessibility)
#pragma once

#include <sys/types.h>

#include <cstdint>

struct DBusConnection;
struct DBusMessage;

namespace platform::freedesktop {

class AccessibilityBus {
 public:
  AccessibilityBus() = default;
  ~AccessibilityBus() { close(); }
  AccessibilityBus(const AccessibilityBus&) = delete;
  AccessibilityBus& operator=(const AccessibilityBus&) = delete;

  // Finds the accessibility bus (AT_SPI_BUS_ADDRESS, else `publishedAddress` when not null,
  // which is where the display publishes it, e.g. the AT_SPI_BUS property of the X root
  // window, else the session bus's org.a11y.Bus), connects and asks for the focus and caret
  // events. Returns false, quietly, when there is none: the program then does without.
  bool open(const char* publishedAddress);
  void close();
  bool isOpen() const { return connection_ != nullptr; }
  int fd() const;

  // Reads and handles what the bus has sent, writes what waits to be sent; never blocks.
  void dispatch();
  // Whether messages already read from the socket wait to be handled (a wait for one reply
  // reads whatever came before it), which no readable socket would announce.
  bool hasQueued() const;

  // Whether some application's object has the focus, as far as the bus has told.
  bool knowsFocus() const { return focus_.path[0] != 0; }
  // Whether what process `pid` has focused is a password field. While the answers about a
  // freshly focused object are still on their way (a few milliseconds), any typing counts as
  // a password field's: nothing is learned before it is known.
  bool passwordFocused(pid_t pid);
  // The caret of the text object that process `pid` has focused, in screen coordinates (the
  // object's own corner while the caret's character is not known yet); false when that is not
  // known.
  bool caretOnScreen(pid_t pid, int& x, int& y) const;
  // The name of the application that has the focus and the title of the window the focused
  // object lies in, as far as they are known yet ("" otherwise); valid until the next
  // dispatch().
  const char* focusApplication() const { return focus_.application; }
  const char* focusWindowTitle() const { return focus_.windowTitle; }
  // When the focus came to the focused object (CLOCK_MONOTONIC, milliseconds).
  long focusSince() const { return focus_.since; }
  // Whether the focused object is a password field, whoever's it is (for a backend that has
  // no process to compare with); false while its role is not known.
  bool focusIsPassword() const { return focus_.roleKnown && focus_.password; }
  // The caret of the focused text object, whoever's it is, in screen coordinates.
  bool caretOfFocus(int& x, int& y) const;

  // Asks the application that `pid` names once more where its caret is (the window may have
  // moved since it was told) and waits for the answer at most `timeoutMs`; an application
  // that let it pass is not waited for again until the focus moves. For the popup, never
  // for a key.
  void refreshCaret(pid_t pid, int timeoutMs);

  // Prints what is learnt of each focused object to stderr (QM_X11_TRACE).
  void setTrace(bool on) { trace_ = on; }

 private:
  enum class Ask : uint8_t {
    Role, Process, CaretOffset, Extents, ExtentsBefore, Area,
    Application, ApplicationName, Parent, WindowTitle
  };
  static int onMessage(DBusConnection*, DBusMessage* message, void* self);
  void onSignal(DBusMessage* message);
  void onNameOwnerChanged(DBusMessage* message);
  void onReply(DBusMessage* message);
  void ask(Ask what, DBusMessage* call, int offset = 0);
  void askCaret(int offset);
  void askExtents(int offset, Ask what);
  void focusMoved(const char* sender, const char* path);
  void askCaretOffset();
  void askArea();
  bool caretAnswersAwaited() const;
  void processKnown(uint32_t pid);
  void askProperty(Ask what, const char* path, const char* interface, const char* property,
                   int offset = 0);
  void climbFrom(const char* path, int depth);
  void onParent(DBusMessage* message, int depth);

  DBusConnection* connection_ = nullptr;
  bool trace_ = false;

  // The focused object: bus name and path ("" when none), and what is known of it.
  struct Focus {
    char sender[64] = "";
    char path[192] = "";
    unsigned generation = 0;
    long since = 0;          // when its focus event came (monotonic ms)
    bool roleKnown = false;
    bool password = false;
    bool processKnown = false;
    uint32_t pid = 0;
    int caretOffset = -1;    // the latest caret offset told
    bool caretKnown = false;
    bool caretExact = false;   // from the character at the caret, not the one before it
    int caretX = 0, caretY = 0;
    bool areaKnown = false;  // the object's own place, for a caret that has no extents
    int areaX = 0, areaY = 0;
    bool slow = false;       // let a refresh pass unanswered
    char applicationPath[192] = "";   // the application's root object, once told
    char application[64] = "";        // its name
    char climbing[192] = "";          // the ancestor whose parent is asked now
    char windowTitle[128] = "";       // the name of the top-level ancestor
  } focus_;

  // Calls whose replies are awaited, found again by serial; a reply for an earlier focus
  // (another generation) is dropped.
  struct Pending {
    uint32_t serial = 0;
    Ask what = Ask::Role;
    unsigned generation = 0;
    int offset = 0;
  };
  static constexpr int kPendingSize = 32;
  Pending pending_[kPendingSize];
  int nextPending_ = 0;

  // Processes of the bus names seen, so that a focus inside a known application needs no call.
  struct Known {
    char sender[64] = "";
    uint32_t pid = 0;
  };
  static constexpr int kKnownSize = 8;
  Known known_[kKnownSize];
  int nextKnown_ = 0;
};

}  // namespace platform::freedesktop
