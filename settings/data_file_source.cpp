#include "settings/data_file_source.h"

#include "settings/settings_state.h"

namespace qm {

DataFilePathFunction setDataFilePathFunction(DataFilePathFunction function) {
  DataFilePathFunction previous = settingsState.dataFilePathFunction;
  settingsState.dataFilePathFunction = function;
  return previous;
}

const char* settingsDataFilePath(const char* name) {
  DataFilePathFunction installed = settingsState.dataFilePathFunction;
  return installed != nullptr ? installed(name) : name;
}

}  // namespace qm
