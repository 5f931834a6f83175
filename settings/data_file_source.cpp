#include "settings/data_file_source.h"

#include "settings/settings_state.h"

namespace qm {

namespace {
DataFilePathFunction& installed = settingsState.dataFilePathFunction;
}  // namespace

DataFilePathFunction setDataFilePathFunction(DataFilePathFunction function) {
  DataFilePathFunction previous = installed;
  installed = function;
  return previous;
}

const char* settingsDataFilePath(const char* name) {
  return installed != nullptr ? installed(name) : name;
}

}  // namespace qm
