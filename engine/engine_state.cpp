#include "engine/engine_state.h"

namespace qm {

EngineState engineState;

void resetActiveSettings() { engineState.settings = {}; }

void resetEngineState() {
  releaseMainWordList();
  engineState = {};
}

}  // namespace qm
