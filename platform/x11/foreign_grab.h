// File: platform/x11/foreign_grab.h
// Whether another client holds the keyboard grab, as a terminal's secure keyboard or a
// password prompt does: told by the requests and replies that the recording sees, in the
// server's order, so that each recorded key is known to be typed under the grab or not.
// KeyRecorder owns one and feeds it; our own connections' grabs (the popup's keys, FLTK's
// menus) never count. A grab ends with the holder's UngrabKeyboard, its end, another
// client's successful grab, or the grab window or one of its ancestors (as they were when
// the grab began) being unmapped or destroyed.
//   [ ] A grab that was active before the recording began is not known.
//   [ ] Passive key grabs (a window manager's hotkey) and XInput device grabs are not
//       followed: a hotkey is no text, and toolkits grab the core keyboard for secrets.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>

namespace platform::x11 {

// The resource-id base of a connection: the client bits that every id it creates carries,
// and that the recording reports for each of its requests and replies.
unsigned long clientIdBase(Display* display);

class ForeignGrab {
 public:
  // `display` reads a new grab window's ancestors (a connection of ours, not the
  // recording's data connection).
  explicit ForeignGrab(Display* display = nullptr) : display_(display) {}

  void setDisplay(Display* display) { display_ = display; }
  // Requests from this connection are ours: their grabs do not count.
  void addOwnClient(unsigned long idBase);

  // A request (GrabKeyboard, UngrabKeyboard, UnmapWindow, UnmapSubwindows, DestroyWindow,
  // DestroySubwindows) of the client with this id base, as recorded.
  void onRequest(unsigned long idBase, const unsigned char* bytes, unsigned long length);
  // A GrabKeyboard reply to that client.
  void onReply(unsigned long idBase, const unsigned char* bytes, unsigned long length);
  void onClientDied(unsigned long idBase);

  // Whether another client holds the keyboard now (at this point of the recorded stream).
  bool active() const { return holder_ != 0; }

  // Forgets every grab (a new recording).
  void reset();

 private:
  bool isOwn(unsigned long idBase) const;
  void begin(unsigned long idBase, Window window);
  void end() { holder_ = 0; chainLength_ = 0; }
  bool inChain(Window window, bool strictAncestorsOnly) const;

  Display* display_;
  static constexpr int kOwnSize = 4;
  unsigned long own_[kOwnSize] = {};
  int ownCount_ = 0;

  // GrabKeyboard requests waiting for their replies, oldest first.
  struct Pending {
    unsigned long idBase;
    Window window;
  };
  static constexpr int kPendingSize = 16;
  Pending pending_[kPendingSize] = {};
  int pendingCount_ = 0;

  // The grab another client holds: its id base (0: none), the grab window and its
  // ancestors up to the root.
  unsigned long holder_ = 0;
  static constexpr int kChainSize = 16;
  Window chain_[kChainSize] = {};
  int chainLength_ = 0;
};

}  // namespace platform::x11
