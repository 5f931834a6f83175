#include "platform/x11/foreign_grab.h"

#include "platform/x11/x_error_trap.h"

#include <X11/Xproto.h>
#include <X11/extensions/record.h>

#include <cstring>

namespace platform::x11 {

namespace {

uint32_t read32(const unsigned char* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

}  // namespace

unsigned long clientIdBase(Display* display) {
  Window probe = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  unsigned long base = probe & XRecordIdBaseMask(display);
  XDestroyWindow(display, probe);
  XFlush(display);
  return base;
}

void ForeignGrab::addOwnClient(unsigned long idBase) {
  if (ownCount_ < kOwnSize) own_[ownCount_++] = idBase;
}

bool ForeignGrab::isOwn(unsigned long idBase) const {
  for (int i = 0; i < ownCount_; ++i)
    if (own_[i] == idBase) return true;
  return false;
}

void ForeignGrab::reset() {
  pendingCount_ = 0;
  end();
}

bool ForeignGrab::inChain(Window window, bool strictAncestorsOnly) const {
  for (int i = strictAncestorsOnly ? 1 : 0; i < chainLength_; ++i)
    if (chain_[i] == window) return true;
  return false;
}

void ForeignGrab::begin(unsigned long idBase, Window window) {
  holder_ = idBase;
  chain_[0] = window;
  chainLength_ = 1;
  if (!display_) return;
  // The window's ancestors as they are now: unmapping or destroying any of them ends the
  // grab, as the server ends it when the grab window is no longer viewable.
  const Window root = DefaultRootWindow(display_);
  ErrorTrap trap(display_);
  while (chainLength_ < kChainSize) {
    Window rootReturn = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display_, window, &rootReturn, &parent, &children, &count)) break;
    if (children) XFree(children);
    if (!parent || parent == root) break;
    chain_[chainLength_++] = window = parent;
  }
}

void ForeignGrab::onRequest(unsigned long idBase, const unsigned char* bytes,
                            unsigned long length) {
  if (length < 4 || isOwn(idBase)) return;
  const uint8_t opcode = bytes[0];
  if (opcode == X_GrabKeyboard && length >= 16) {
    if (pendingCount_ == kPendingSize) {  // replies never seen: the oldest goes
      std::memmove(pending_, pending_ + 1, sizeof pending_[0] * (kPendingSize - 1));
      --pendingCount_;
    }
    pending_[pendingCount_++] = {idBase, static_cast<Window>(read32(bytes + 4))};
  } else if (opcode == X_UngrabKeyboard) {
    if (idBase == holder_) end();
  } else if (active() && length >= 8) {
    const Window target = static_cast<Window>(read32(bytes + 4));
    const bool subwindows = opcode == X_UnmapSubwindows || opcode == X_DestroySubwindows;
    const bool window = opcode == X_UnmapWindow || opcode == X_DestroyWindow;
    if ((window || subwindows) && inChain(target, subwindows)) end();
  }
}

void ForeignGrab::onReply(unsigned long idBase, const unsigned char* bytes,
                          unsigned long length) {
  if (length < 8 || bytes[0] != X_Reply || isOwn(idBase)) return;
  for (int i = 0; i < pendingCount_; ++i) {
    if (pending_[i].idBase != idBase) continue;
    const Window window = pending_[i].window;
    std::memmove(pending_ + i, pending_ + i + 1, sizeof pending_[0] * (pendingCount_ - i - 1));
    --pendingCount_;
    if (bytes[1] == GrabSuccess) begin(idBase, window);
    return;
  }
}

void ForeignGrab::onClientDied(unsigned long idBase) {
  if (idBase == holder_) end();
  for (int i = 0; i < pendingCount_;) {
    if (pending_[i].idBase == idBase) {
      std::memmove(pending_ + i, pending_ + i + 1, sizeof pending_[0] * (pendingCount_ - i - 1));
      --pendingCount_;
    } else {
      ++i;
    }
  }
}

}  // namespace platform::x11
