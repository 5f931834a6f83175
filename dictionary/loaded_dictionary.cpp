#include "dictionary/loaded_dictionary.h"

#include <cstdio>
#include <cstring>

#include "dictionary/dictionary_file.h"
#include "dictionary/shown_path.h"
#include "dictionary/three_way_merge.h"
#include "dictionary/work_buffer.h"
#include "engine/show_message.h"
#include "os/file_system.h"
#include "os/open_file.h"

namespace qm {

namespace {

// FNV-1a, 64 bits: tells two versions of a file apart; nobody forges our own files.
constexpr uint64_t kHashStart = 14695981039346656037ULL;
constexpr uint64_t kHashFactor = 1099511628211ULL;

bool sameIdentity(const DictionaryFileIdentity& a, const DictionaryFileIdentity& b) {
  if (a.present != b.present) return false;
  return !a.present || (a.size == b.size && a.modifiedNs == b.modifiedNs && a.hash == b.hash);
}

// The file at `path` as it is now: which version it is, and its words as loadDictionary takes
// them into `text` (60,000 bytes) and `length`. false when it is no dictionary file that can
// be read whole (a link is followed only to a regular file of the user's own).
bool readDictionaryNow(const char* path, DictionaryFileIdentity* identity, char* text,
                       uint16_t* length) {
  FILE* stream = os::openDataFile(path, nullptr);
  if (stream == nullptr) return false;
  os::FileStamp stamp;
  unsigned char bytes[4096];
  DictionaryFileHeader header = {};
  bool whole = os::fileStamp(stream, &stamp) &&
               std::fread(bytes, kHeaderSize, 1, stream) == 1;
  if (whole) {
    decodeHeader(bytes, &header);
    whole = isValidHeader(header) && std::fseek(stream, 0, SEEK_SET) == 0;
  }
  // Every byte up to the end of the text, no more: what may follow it (a save cuts it off)
  // only counts in the size, so that no file, however long, holds a save up.
  const long long end = static_cast<long long>(header.textOffset) + header.textBytes;
  uint64_t hash = kHashStart;
  long long read = 0;
  while (whole && read < end) {
    size_t want = end - read < static_cast<long long>(sizeof bytes) ? static_cast<size_t>(end - read)
                                                                     : sizeof bytes;
    size_t n = std::fread(bytes, 1, want, stream);
    for (size_t i = 0; i < n; ++i) hash = (hash ^ bytes[i]) * kHashFactor;
    read += static_cast<long long>(n);
    if (n < want) break;
  }
  whole = whole && !std::ferror(stream) && read == end &&
          std::fseek(stream, header.textOffset, SEEK_SET) == 0;
  if (whole) {
    *length = static_cast<uint16_t>(readDictionaryText(stream, header.textBytes, text));
    whole = !std::ferror(stream);
  }
  std::fclose(stream);
  if (!whole) return false;
  identity->present = true;
  identity->size = stamp.size;
  identity->modifiedNs = stamp.modifiedNs;
  identity->hash = hash;
  return true;
}

// What a save finds at the path of the remembered file.
enum class OnDisk {
  kAsRemembered,  // the same file, or at least the same words: saved as it is
  kOtherWords,    // `theirs` holds the words another program wrote
  kDamaged,       // a regular file that is no dictionary file that can be read whole
  kNothingKnown,  // nothing there, not a regular file, or nothing remembered of the path
};

OnDisk lookAtDisk(const LoadedDictionary& loaded, const char* path, const char* file,
                  char* theirs) {
  if (!loaded.known || std::strcmp(loaded.path, path) != 0) return OnDisk::kNothingKnown;
  if (!os::namesAnything(file)) return OnDisk::kNothingKnown;
  if (!os::isRegularFile(file)) return OnDisk::kNothingKnown;  // saved over as ever
  DictionaryFileIdentity now;
  uint16_t length = 0;
  if (examineDictionaryFile(file) != DictionaryFileState::kWhole ||
      !readDictionaryNow(file, &now, theirs, &length)) {
    return OnDisk::kDamaged;
  }
  if (loaded.identityKnown && sameIdentity(loaded.identity, now)) return OnDisk::kAsRemembered;
  // Written again with the same words (touched, or copied back by a sync service).
  if (length == loaded.baseLength && std::memcmp(theirs, loaded.base, length) == 0) {
    return OnDisk::kAsRemembered;
  }
  return OnDisk::kOtherWords;
}

void reportMerged(const char* path) {
  char shown[shownPathSize(kShownPathLimit)];
  formatShownPath(path, kShownPathLimit, shown, sizeof shown);
  char text[64 + sizeof shown];
  std::snprintf(text, sizeof text, "The dictionary %s changed on disk; its new words were kept",
                shown);
  showMessage(text, "");
}

}  // namespace

void rememberDictionaryFile(LoadedDictionary* loaded, const char* path,
                            const DictionaryBuffer* list) {
  if (loaded == nullptr || path == nullptr || list == nullptr ||
      std::strlen(path) >= sizeof loaded->path) {
    if (loaded != nullptr) loaded->known = false;
    return;
  }
  loaded->known = true;
  std::strcpy(loaded->path, path);
  size_t length = list->textLength <= kMaxTextLength ? list->textLength : kMaxTextLength;
  std::memcpy(loaded->base, list->text, length);
  loaded->base[length] = 0;
  loaded->baseLength = static_cast<uint16_t>(length);
  loaded->identityKnown = false;
  if (!os::namesAnything(path)) {
    loaded->identity = DictionaryFileIdentity{};
    loaded->identityKnown = true;
    return;
  }
  char* text = static_cast<char*>(obtainWorkBuffer(kWorkBufferSize));
  if (text == nullptr) return;  // the next save compares the words
  uint16_t onDisk = 0;
  if (readDictionaryNow(path, &loaded->identity, text, &onDisk) && onDisk == length &&
      std::memcmp(text, loaded->base, length) == 0) {
    loaded->identityKnown = true;
  }
  releaseWorkBuffer(text);
}

int16_t saveDictionaryKeepingOthers(DictionaryBuffer* list, const char* path,
                                    LoadedDictionary* loaded, SetAsideDamaged setAside) {
  if (list == nullptr || path == nullptr || loaded == nullptr) return 1;
  // A link stays: what it leads to is compared, set aside and replaced.
  char target[kRememberedPathSize];
  const char* file = path;
  switch (os::followLink(path, target, sizeof target)) {
    case os::LinkTarget::kNoLink:
      break;
    case os::LinkTarget::kOurs:
      file = target;
      break;
    case os::LinkTarget::kRefused:
      reportCannotWrite(path);
      return 1;
  }
  char* theirs = static_cast<char*>(obtainWorkBuffer(kWorkBufferSize));
  if (theirs == nullptr) {
    showMessage("Memory Allocation Error", "");
    return 1;
  }
  bool merged = false;
  int16_t result = 0;
  switch (lookAtDisk(*loaded, path, file, theirs)) {
    case OnDisk::kAsRemembered:
    case OnDisk::kNothingKnown:
      break;
    case OnDisk::kOtherWords:
      result = mergeThreeWays(list, loaded->base, theirs);
      merged = result == 0;
      break;
    case OnDisk::kDamaged:
      if (setAside == nullptr || !setAside(file)) result = 1;
      break;
  }
  releaseWorkBuffer(theirs);
  if (result != 0) return result;
  result = saveDictionary(list, file);
  if (result != 0) return result;
  rememberDictionaryFile(loaded, path, list);
  if (merged) reportMerged(path);
  return 0;
}

}  // namespace qm
