#include "engine/engine_state.h"

namespace qm {

EngineState engineState;

int16_t& popupLocation = engineState.settings.popupLocation;
int16_t& autoReload = engineState.settings.autoReload;
int16_t& autoSave = engineState.settings.autoSave;
int16_t& popupThreshold = engineState.settings.popupThreshold;
int16_t& minWordLength = engineState.settings.minWordLength;
int16_t& menuTitle = engineState.settings.menuTitle;
int16_t& letterPlusPlus = engineState.settings.letterPlusPlus;
int16_t& leadCharCase = engineState.settings.leadCharCase;
int16_t& programmingWindowsMerged = engineState.settings.programmingWindowsMerged;
DictionaryBuffer*& mainWordList = engineState.mainWordList;
int16_t& bufferFullReported = engineState.bufferFullReported;
PrefixMatcher& exactMatcher = engineState.exactMatcher;
PrefixMatcher& flippedMatcher = engineState.flippedMatcher;
CandidateList& candidateList = engineState.candidateList;

void resetActiveSettings() { engineState.settings = {}; }

void resetEngineState() {
  releaseMainWordList();
  engineState = {};
}

}  // namespace qm
