// File: engine/show_message.h
// The one way the program speaks to the user. Every layer calls `showMessage`; what it does
// is decided by whoever installed the handler: the shell shows a message box, qmdict prints
// to standard error, tests record the text and answer as scripted. A leaf: it includes nothing
// of the program.
#pragma once

#include <cstdint>

namespace qm {

// Answers of showMessage: OK or Yes, No, Cancel.
constexpr int16_t kAnswerYes = 121;     // 'y'
constexpr int16_t kAnswerNo = 110;      // 'n'
constexpr int16_t kAnswerCancel = 27;   // Escape

// Shows `text`. Empty `choices` ask for one OK button, any other for Yes, No and Cancel.
// Returns kAnswerYes, kAnswerNo or kAnswerCancel. With no handler installed it returns
// kAnswerYes and shows nothing.
int16_t showMessage(const char* text, const char* choices);

using MessageHandler = int16_t (*)(const char* text, const char* choices);

// Installs the handler that showMessage calls (nullptr: none). Returns the previous one.
MessageHandler setMessageHandler(MessageHandler handler);

}  // namespace qm
