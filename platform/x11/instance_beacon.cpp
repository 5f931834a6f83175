#include "platform/x11/instance_beacon.h"

#include <cstdint>
#include <cstdio>

namespace platform::x11 {

namespace {

constexpr const char* kActivateAtom = "_QUILLMATE_ACTIVATE";

// "_QUILLMATE_INSTANCE_" and a hash of the directory: one selection per data directory.
std::string selectionName(const std::string& directory) {
  uint64_t hash = 1469598103934665603ull;  // FNV-1a
  for (unsigned char c : directory) hash = (hash ^ c) * 1099511628211ull;
  char name[64];
  std::snprintf(name, sizeof name, "_QUILLMATE_INSTANCE_%016llx",
                static_cast<unsigned long long>(hash));
  return name;
}

}  // namespace

bool InstanceBeacon::claim(Display* display, const std::string& directory) {
  Atom selection = XInternAtom(display, selectionName(directory).c_str(), False);
  activate_ = XInternAtom(display, kActivateAtom, False);
  window_ = XCreateSimpleWindow(display, DefaultRootWindow(display), -1, -1, 1, 1, 0, 0, 0);
  XSetSelectionOwner(display, selection, window_, CurrentTime);
  return XGetSelectionOwner(display, selection) == window_;
}

bool InstanceBeacon::isActivation(const XEvent& event) const {
  return window_ != 0 && event.type == ClientMessage && event.xclient.window == window_ &&
         event.xclient.message_type == activate_;
}

bool activateInstance(const std::string& directory) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  Atom selection = XInternAtom(display, selectionName(directory).c_str(), False);
  Window owner = XGetSelectionOwner(display, selection);
  if (owner != None) {
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = owner;
    event.xclient.message_type = XInternAtom(display, kActivateAtom, False);
    event.xclient.format = 32;
    XSendEvent(display, owner, False, NoEventMask, &event);
    XSync(display, False);
  }
  XCloseDisplay(display);
  return owner != None;
}

}  // namespace platform::x11
