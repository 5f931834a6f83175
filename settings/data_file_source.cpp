#include "settings/data_file_source.h"

namespace qm {

namespace {
DataFilePathFunction installed = nullptr;
}  // namespace

DataFilePathFunction setDataFilePathFunction(DataFilePathFunction function) {
  DataFilePathFunction previous = installed;
  installed = function;
  return previous;
}

const char* settingsDataFilePath(const char* name) {
  return installed != nullptr ? installed(name) : name;
}

void resetDataFileSource() { installed = nullptr; }

}  // namespace qm
