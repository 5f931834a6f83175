// File: platform/x11/backend_reset.h
// Puts the X11 backend's own program-wide values back to their state at program start, as a
// new program run would find them: no window of ours shown, no cached focus, no key held by
// us, no keyboard grab, the keyboard state read afresh. The connections stay open.
#pragma once

namespace platform::x11 {

void resetX11BackendState();

}  // namespace platform::x11
