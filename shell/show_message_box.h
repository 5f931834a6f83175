// File: shell/show_message_box.h
// The message box behind qm::showMessage (engine/show_message.h): WinMain installs it with
// setMessageHandler, so that every message of every layer appears as one kind of box. Owns
// nothing.
#pragma once

#include <cstdint>

namespace qm {

// Shows `text` in a message box with no owner, the caption " " and the information icon:
// one OK button when `choices` is empty, else Yes, No and Cancel (the characters of
// `choices` are shown nowhere). Returns 121 for OK or Yes, 27 for Cancel, and 110 for No and
// for a box that could not be shown.
int16_t showMessageBox(const char* text, const char* choices);

}  // namespace qm
