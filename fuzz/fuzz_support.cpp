#include "fuzz/fuzz_support.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/show_message.h"

namespace qm::fuzz {

namespace {

std::string directory;

int16_t silent(const char*, const char*) { return kAnswerYes; }

// The scratch files go with the process when the run ends normally (libFuzzer exits at the
// end of its time); after a finding they stay, to be looked at.
void removeDirectory() {
  std::error_code ignored;
  std::filesystem::remove_all(directory, ignored);
}

}  // namespace

void setUp() {
  if (!directory.empty()) return;
  setMessageHandler(silent);
  const char* roots[] = {"/dev/shm", getenv("TMPDIR"), "/tmp"};
  for (const char* root : roots) {
    if (root == nullptr || access(root, W_OK) != 0) continue;
    std::string pattern = std::string(root) + "/qm-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) != nullptr) {
      directory = pattern;
      std::atexit(removeDirectory);
      return;
    }
  }
  check(false, "no scratch directory");
}

std::string scratchPath(const char* name) { return directory + "/" + name; }

void writeBytes(const std::string& path, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  check(f != nullptr, "cannot write the input file");
  if (size > 0) std::fwrite(data, 1, size, f);
  std::fclose(f);
}

void check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

void checkMergeOutput(const char* text, unsigned length, const char* what) {
  check(length <= static_cast<unsigned>(kMaxTextLength), what);
  check(text[length] == 0, what);
  check(std::strlen(text) == length, what);
  unsigned entry = 0;
  for (unsigned i = 0; i < length; ++i) {
    if (text[i] == '\n') {
      check(i == 0 || entry > 0, what);  // no empty entry
      entry = 0;
    } else {
      check(++entry <= 60, what);
    }
  }
  check(length == 0 || (text[0] == '\n' && entry > 0), what);
}

void checkLoaded(const DictionaryBuffer& list, const char* what) {
  check(list.textLength <= kMaxTextLength, what);
  check(list.text[list.textLength] == 0, what);
}

}  // namespace qm::fuzz
