#include "engine/show_message.h"

#include "engine/engine_state.h"

namespace qm {

int16_t showMessage(const char* text, const char* choices) {
  if (engineState.messageHandler == nullptr) return kAnswerYes;
  return engineState.messageHandler(text, choices);
}

MessageHandler setMessageHandler(MessageHandler handler) {
  MessageHandler previous = engineState.messageHandler;
  engineState.messageHandler = handler;
  return previous;
}

}  // namespace qm
