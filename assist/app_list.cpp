// The application registry's list operations and its file, quillmat.hap.
#include "assist/app_list.h"

#include <cstdio>
#include <cstring>

#include "assist/assist_state.h"
#include "os/file_system.h"
#include "os/open_file.h"
#include "os/replacement_file.h"

namespace qm {

void resetAppListState() { assistState.appList = AppList{}; }

void addEntry(AppList* list, const AppEntry& entry) {
  if (list->appCount >= kAppListCapacity) return;
  list->entries[list->appCount] = entry;
  // The title is limited to its 24 bytes even when the caller forgot the NUL.
  list->entries[list->appCount].title[kAppTitleLimit] = '\0';
  ++list->appCount;
}

void removeEntry(AppList* list, int16_t index) {
  if (index < 0 || index >= list->appCount) return;
  for (int16_t i = index; i + 1 < list->appCount; ++i) list->entries[i] = list->entries[i + 1];
  --list->appCount;
  list->entries[list->appCount] = AppEntry{};
}

void entryTitle(const AppList* list, int16_t index, char* out) {
  out[0] = '\0';
  if (index < 0 || index >= list->appCount) return;
  std::memcpy(out, list->entries[index].title, kAppTitleSize);
}

int16_t matchesApplication(const AppList* list, const char* windowTitle, const char* windowClass,
                           int16_t depth) {
  for (int16_t i = 0; i < list->appCount; ++i) {
    const AppEntry& entry = list->entries[i];
    if (entry.depth != depth) continue;
    // strncmp stops at the window title's NUL, so a shorter window title never matches.
    const size_t n = std::strlen(entry.title);
    if (std::strncmp(windowTitle, entry.title, n) == 0) return 1;
    if (windowClass[0] != '\0' && std::strcmp(windowClass, entry.title) == 0) return 1;
  }
  return 0;
}

namespace {

// A link to quillmat.hap is followed only to a file no longer than a full list's records.
bool mayBeAppListFile(const char* path) {
  os::PathInfo info;
  return os::pathInfo(path, &info) && info.size <= kAppListCapacity * kAppRecordSize;
}

}  // namespace

void loadAppList(AppList* list, const char* path) {
  std::FILE* file = os::openDataFile(path, mayBeAppListFile);
  if (file == nullptr) return;
  unsigned char record[kAppRecordSize];
  // No more records than the list holds are read: the file may be endless.
  for (int read = 0; read < kAppListCapacity; ++read) {
    if (std::fread(record, 1, kAppRecordSize, file) != kAppRecordSize) break;
    AppEntry entry{};
    // Bytes after the title's NUL mean nothing; only the title itself is kept, and a title
    // that fills all 24 bytes loses its last one to the NUL.
    size_t length = 0;
    while (length < kAppTitleLimit && record[length] != '\0') ++length;
    std::memcpy(entry.title, record, length);
    entry.depth = static_cast<int16_t>(record[24] | (record[25] << 8));
    addEntry(list, entry);
  }
  std::fclose(file);
}

bool saveAppList(const AppList* list, const char* path) {
  unsigned char bytes[kAppListCapacity * kAppRecordSize] = {};
  size_t size = 0;
  for (int16_t i = 0; i < list->appCount && i < kAppListCapacity; ++i) {
    const AppEntry& entry = list->entries[i];
    unsigned char* record = bytes + size;
    const size_t length = strnlen(entry.title, kAppTitleLimit);
    std::memcpy(record, entry.title, length);
    const uint16_t depth = static_cast<uint16_t>(entry.depth);
    record[24] = static_cast<unsigned char>(depth & 0xFF);
    record[25] = static_cast<unsigned char>(depth >> 8);
    size += kAppRecordSize;
  }
  return os::replaceFileContent(path, bytes, size, mayBeAppListFile);
}

}  // namespace qm
