// File: tests/x11/accessibility_session.h
// A private session bus and the accessibility bus it starts, for one test: dbus-daemon with
// a runtime directory of its own, at-spi2-core's bus launcher activated through it, and a
// listener of the test's own on the accessibility bus that tells when an object of some role
// gains the focus and where its caret is. It waits on the bus, never on a clock (timeouts
// are safety nets). Independent of the program's own client: it is the test's witness.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

struct DBusConnection;

namespace qmtest {

// Roles of the accessibility bus that the tests look for.
constexpr uint32_t kRoleEntry = 79;          // a one-line text entry
constexpr uint32_t kRolePasswordText = 40;
constexpr uint32_t kRoleText = 61;           // a text view
constexpr uint32_t kRoleParagraph = 73;

class AccessibilitySession {
 public:
  ~AccessibilitySession() { stop(); }

  // Starts the session bus for `display` and, through it, the accessibility bus. False with
  // the reason in why() where they cannot start (no dbus-daemon, no at-spi2-core).
  bool start(const std::string& display);
  void stop();
  const std::string& why() const { return why_; }

  // What applications and quillmate need to find the buses ("NAME=value").
  std::vector<std::string> environment() const;

  // Waits for a focus event of an object whose role is one of `roles`; true when one came.
  bool waitFocus(const std::vector<uint32_t>& roles, int timeoutMs = 15000);
  // The caret of the object last found by waitFocus, on the screen.
  bool caretOnScreen(int& x, int& y);

 private:
  bool fail(const std::string& why) {
    why_ = why;
    return false;
  }

  pid_t daemon_ = 0;
  std::string runtimeDirectory_;
  std::string sessionAddress_;
  DBusConnection* bus_ = nullptr;   // the accessibility bus
  std::string why_;
  std::string focusSender_, focusPath_;
};

}  // namespace qmtest
