// File: platform/wayland/field_privacy.h
// Whether what is typed into the active text field may be a secret, from what the input
// method is told of the field: its content purpose, and its surrounding text, since GTK3's
// password entries announce the purpose "normal" but show only bullets.
#pragma once

#include <cstdint>

namespace platform::wayland {

// True for the purposes password and PIN, and for a non-empty text made only of the
// characters a password entry shows in place of the typed ones (U+25CF, U+2022, '*').
bool fieldIsPrivate(uint32_t purpose, const char* surroundingText);

}  // namespace platform::wayland
