// Fuzzes a dictionary file through its whole life in the program: load it, learn words into
// it, merge it with itself, subtract it, save it over itself and to a new file, and load the
// saves back, which must give the list that was saved. The learning is repeated on a copy
// that searches without its key index, which must find and insert exactly the same. Last,
// the file stands for one another program wrote over a dictionary the program had loaded:
// the save merges with it, or sets it aside, and what it writes loads back as the list.
#include <unistd.h>

#include <cstring>

#include "dictionary/dictionary_file.h"
#include "dictionary/loaded_dictionary.h"
#include "dictionary/word_list_merge.h"
#include "dictionary/added_dictionary_list.h"
#include "engine/engine_state.h"
#include "engine/prefix_matcher.h"
#include "fuzz/fuzz_support.h"

namespace {

qm::DictionaryBuffer* list = nullptr;
qm::DictionaryBuffer* reloaded = nullptr;
qm::DictionaryBuffer* scanned = nullptr;  // the same list, searched without its index
qm::LoadedDictionary* loaded = nullptr;

// The fuzzed file is no dictionary that could be read whole: out of the way with it.
bool removeAside(const char* path) { return unlink(path) == 0; }

// A dictionary of a few words is loaded and remembered; the input is then written over it,
// and the word list, a word learned, saved.
void checkSaveOverAnotherWriter(const uint8_t* data, size_t size) {
  std::string known = qm::fuzz::scratchPath("known.qmd");
  unlink(known.c_str());
  qm::fuzz::check(qm::setText(list, "\napple\nbanana", 13), "start refused");
  qm::fuzz::check(qm::saveDictionary(list, known.c_str()) == 0, "start not saved");
  qm::fuzz::check(qm::loadDictionary(list, known.c_str()) == 0, "start not loaded");
  qm::rememberDictionaryFile(loaded, known.c_str(), list);
  qm::fuzz::check(qm::setText(list, "\napple\nbanana\ncherry", 20), "learning refused");
  qm::fuzz::writeBytes(known, data, size);
  if (qm::saveDictionaryKeepingOthers(list, known.c_str(), loaded, removeAside) != 0) return;
  qm::fuzz::checkLoaded(*list, "saved over another writer");
  qm::fuzz::check(qm::loadDictionary(reloaded, known.c_str()) == 0, "merged save not loaded");
  qm::fuzz::check(reloaded->textLength == list->textLength &&
                      std::memcmp(reloaded->text, list->text, list->textLength) == 0,
                  "the merged save is not the list");
}

// Saves the list to `path`, loads it back, and checks both agree.
void checkRoundTrip(const std::string& path) {
  if (qm::saveDictionary(list, path.c_str()) != 0) return;
  qm::fuzz::check(qm::loadDictionary(reloaded, path.c_str()) == 0, "reload failed");
  qm::fuzz::check(reloaded->textLength == list->textLength, "reloaded length differs");
  qm::fuzz::check(std::memcmp(reloaded->text, list->text, list->textLength) == 0,
                  "reloaded text differs");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qm::fuzz::setUp();
  if (list == nullptr) {
    list = qm::createDictionaryBuffer();
    reloaded = qm::createDictionaryBuffer();
    scanned = qm::createDictionaryBuffer();
    loaded = new qm::LoadedDictionary{};
  }
  qm::clear(list);
  qm::engineState.settings.minWordLength = 2;
  std::string in = qm::fuzz::scratchPath("in.qmd");
  qm::fuzz::writeBytes(in, data, size);

  if (qm::loadDictionary(list, in.c_str()) == 1) {
    checkSaveOverAnotherWriter(data, size);
    return 0;
  }
  qm::fuzz::checkLoaded(*list, "load");
  qm::fuzz::check(qm::setText(scanned, list->text, list->textLength), "copy refused");
  qm::dropKeyIndex(scanned);

  // Learn the runs of word characters at the end of the input, as typed words would be.
  char word[60];
  int n = 0;
  for (size_t i = size > 512 ? size - 512 : 0; i <= size; ++i) {
    int c = i < size ? data[i] : -1;
    if (!qm::isWordBreak(c) && n < 59) {
      word[n++] = static_cast<char>(c);
      continue;
    }
    if (n > 0) {
      word[n] = 0;
      qm::PrefixMatcher matcher, scanning;
      qm::reset(&matcher);
      qm::reset(&scanning);
      qm::insertWord(list, word, &matcher);
      qm::insertWord(scanned, word, &scanning);
      qm::fuzz::checkLoaded(*list, "insertWord");
      qm::fuzz::check(std::memcmp(&matcher, &scanning, sizeof matcher) == 0 &&
                          scanned->textLength == list->textLength &&
                          std::memcmp(scanned->text, list->text, list->textLength) == 0,
                      "the key index changed a search");
    }
    n = 0;
  }

  qm::DictionaryFileHeader header;
  qm::addBufFromDisk(list, qm::openDictionaryFile(in.c_str(), &header));
  qm::fuzz::checkMergeOutput(list->text, list->textLength, "addBufFromDisk");
  if (size > 0 && (data[0] & 1)) {
    qm::subtractFile(list, in.c_str());
    qm::fuzz::checkMergeOutput(list->text, list->textLength, "subtractFile");
  }

  checkRoundTrip(in);  // over the file, keeping whatever its header holds
  std::string out = qm::fuzz::scratchPath("out.qmd");
  unlink(out.c_str());
  checkRoundTrip(out);  // a new file
  checkSaveOverAnotherWriter(data, size);
  return 0;
}
