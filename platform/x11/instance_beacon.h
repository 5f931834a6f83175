// File: platform/x11/instance_beacon.h
// How a second start finds the quillmate that holds its data directory on the same X
// display: the running one owns a selection named after the directory, and a ClientMessage
// to the owner's window asks it to bring its main window to the front. The Desktop owns one
// beacon; activateInstance is for the second start, which needs no Desktop.
#pragma once

#include <X11/Xlib.h>

#include <string>

namespace platform::x11 {

class InstanceBeacon {
 public:
  // Takes the directory's selection with a window of our own on `display`, whose events the
  // caller reads. false when it cannot be had.
  bool claim(Display* display, const std::string& directory);
  // Whether `event` (read from the claiming display) asks us to come to the front.
  bool isActivation(const XEvent& event) const;
  // Forgets the window, which goes with the connection.
  void reset() { window_ = 0; }

 private:
  Window window_ = 0;
  Atom activate_ = 0;
};

// On the display of $DISPLAY: asks the instance that owns `directory`'s selection to come to
// the front. false when no display can be opened or nobody owns the selection.
bool activateInstance(const std::string& directory);

}  // namespace platform::x11
