#include "settings/settings_state.h"

#include "settings/options_record.h"

namespace qm {

void resetSettingsState() {
  resetOptionsRecord();
}

}  // namespace qm
