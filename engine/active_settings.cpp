#include "engine/active_settings.h"

namespace qm {

int16_t popupLocation = 0;
int16_t autoReload = 1;
int16_t autoSave = 1;
int16_t popupThreshold = 2;
int16_t minWordLength = 9;
int16_t menuTitle = 1;
int16_t letterPlusPlus = 0;
int16_t leadCharCase = 1;
int16_t programmingWindowsMerged = 0;

void resetActiveSettings() {
  popupLocation = 0;
  autoReload = 1;
  autoSave = 1;
  popupThreshold = 2;
  minWordLength = 9;
  menuTitle = 1;
  letterPlusPlus = 0;
  leadCharCase = 1;
  programmingWindowsMerged = 0;
}

}  // namespace qm
