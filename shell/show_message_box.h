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
// for a box that could not be shown; 27 for a box the program's end closed unanswered.
// During the shutdown save the text also goes to standard error; once the program ends
// unattended (beginUnattendedEnd) it goes there alone, and the answer is 121 for an OK and
// 27 for a question, at once.
int16_t showMessageBox(const char* text, const char* choices);

}  // namespace qm
