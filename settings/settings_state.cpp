#include "settings/settings_state.h"

#include "settings/data_file_source.h"
#include "settings/file_dialog.h"
#include "settings/input_dialog.h"
#include "settings/options_record.h"

namespace qm {

void resetSettingsState() {
  resetOptionsRecord();
  resetInputDialogState();
  resetFileDialogState();
  resetDataFileSource();
}

}  // namespace qm
