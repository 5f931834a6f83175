#include "engine/show_message.h"

#include "engine/engine_state.h"

namespace qm {

namespace {
MessageHandler& installedHandler = engineState.messageHandler;
}

int16_t showMessage(const char* text, const char* choices) {
  if (installedHandler == nullptr) return kAnswerYes;
  return installedHandler(text, choices);
}

MessageHandler setMessageHandler(MessageHandler handler) {
  MessageHandler previous = installedHandler;
  installedHandler = handler;
  return previous;
}

}  // namespace qm
