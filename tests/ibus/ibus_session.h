// File: tests/ibus/ibus_session.h
// One end-to-end session of the input method on Xvfb: the X11 tests' desktop session (the
// server, applications, xdotool, file waits), a private session bus with its accessibility
// bus, a private IBus daemon (no panel, no cache, its configuration its own), the test as
// its panel, and the real quillmate-ibus chosen as the global engine. GTK applications
// started from it type through IBus (GTK_IM_MODULE=ibus).
#pragma once

#include "tests/ibus/panel_stand_in.h"
#include "tests/x11/accessibility_session.h"
#include "tests/x11/desktop_session.h"

#include <sys/types.h>

#include <string>

namespace qmtest {

class IbusSession {
 public:
  ~IbusSession() { stop(); }

  // Starts all but quillmate; false with why() when something does not come up.
  bool start();
  void stop();
  const std::string& why() const { return why_; }

  // Starts quillmate-ibus (its main window shown) and makes its engine the global one.
  bool startQuillmate(const std::string& stderrFile = "");

  // Ends the IBus daemon (and what it started).
  void stopDaemon();

  DesktopSession& desktop() { return desktop_; }
  PanelStandIn& panel() { return panel_; }
  const std::string& address() const { return address_; }
  // What a program needs to reach this session's buses ("NAME=value").
  std::vector<std::string> environment() const;

  // Starts a private IBus daemon with `componentPath` as IBUS_COMPONENT_PATH ("" for the
  // system's), its socket in `directory`; returns its pid once it listens, 0 when it does
  // not come up.
  static pid_t startDaemon(const std::string& directory, const std::vector<std::string>& env,
                           const std::string& componentPath = "");

 private:
  bool fail(const std::string& why) {
    why_ = why;
    return false;
  }

  DesktopSession desktop_;
  AccessibilitySession buses_;
  PanelStandIn panel_;
  pid_t daemon_ = 0;
  std::string directory_, address_, why_;
};

}  // namespace qmtest
