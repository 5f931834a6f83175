#include "shell/data_file_path.h"
#include "shell/shell_state.h"

#include <cstring>

namespace qm {

namespace {

bool isSeparator(char c) { return c == '/' || c == '\\'; }

// The platform fills an 80-byte buffer, so a path of 79 characters may have been cut.
constexpr size_t kPossiblyCutLength = kPathLimit - 1;

}  // namespace

void setProgramDirectory(const char* programFile) {
  std::memset(shellState.programDirectory, 0, sizeof shellState.programDirectory);
  shellState.programDirectoryLength = 0;
  if (programFile == nullptr) return;
  size_t length = std::strlen(programFile);
  if (length == 0 || length >= kPossiblyCutLength) return;

  // Drive and directory run to the last separator; a drive alone ("C:") is kept as well.
  size_t keep = 0;
  for (size_t i = 0; i < length; ++i) {
    if (isSeparator(programFile[i])) keep = i + 1;
  }
  if (keep == 0 && length >= 2 && programFile[1] == ':') keep = 2;
  if (keep == 0) return;

  bool needsSeparator = !isSeparator(programFile[keep - 1]);
  size_t total = keep + (needsSeparator ? 1 : 0);
  if (total + kDataFileNameLimit > static_cast<size_t>(kPathLimit)) return;

  std::memcpy(shellState.programDirectory, programFile, keep);
  if (needsSeparator) shellState.programDirectory[keep] = '/';
  shellState.programDirectory[total] = '\0';
  shellState.programDirectoryLength = static_cast<int16_t>(total);
}

const char* dataFilePath(const char* name) {
  shellState.programDirectory[shellState.programDirectoryLength] = '\0';
  size_t room = static_cast<size_t>(kPathLimit - shellState.programDirectoryLength);
  size_t length = std::strlen(name);
  if (length > room) length = room;
  std::memcpy(shellState.programDirectory + shellState.programDirectoryLength, name, length);
  shellState.programDirectory[shellState.programDirectoryLength + length] = '\0';
  return shellState.programDirectory;
}

}  // namespace qm
