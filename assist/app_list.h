// File: assist/app_list.h
// The registry of set-up applications: title prefixes (or class names) and focus depths, stored in
// quillmat.hap as 26-byte records. The program owns one list, assistState.appList, filled once at
// start-up by loadAppList and changed by the Setup and Un-Setup commands of the main window.
#pragma once

#include <cstdint>

namespace qm {

constexpr int kAppTitleSize = 24;     // title bytes in an entry, the NUL included
constexpr int kAppTitleLimit = 23;    // longest title an entry holds
constexpr int kAppListCapacity = 23;  // entries the list holds
constexpr int kAppRecordSize = 26;    // bytes of one record in quillmat.hap

// One set-up application: the beginning of its top-level window's title and the depth of
// the focus window below that top-level window.
struct AppEntry {
  char title[kAppTitleSize];  // NUL-terminated; compared case-sensitively
  int16_t depth;              // GetParent steps from the focus window to its top level
};
static_assert(sizeof(AppEntry) == kAppRecordSize, "an entry is one quillmat.hap record");

struct AppList {
  int16_t appCount = 0;  // 0 to kAppListCapacity, entries in the order they were added
  AppEntry entries[kAppListCapacity] = {};
};

// Appends a copy of `entry` unless the list is full; a full list is left as it is. The same
// title and depth may be set up twice.
void addEntry(AppList* list, const AppEntry& entry);

// Removes entry `index`, keeping the order of the others; an index outside the list changes
// nothing.
void removeEntry(AppList* list, int16_t index);

// Copies entry `index`'s title into `out` (room for kAppTitleSize bytes); `out` is empty for
// an index outside the list.
void entryTitle(const AppList* list, int16_t index, char* out);

// Returns 1 when some entry's depth equals `depth` and its title is a prefix of
// `windowTitle` or equals `windowClass` (byte for byte, case counting), else 0. An empty
// entry title matches every window at its depth; an empty class name matches nothing by
// itself. The class name is the application's stable name (see GetClassName), so an entry
// set up by class keeps matching whatever document the window shows.
int16_t matchesApplication(const AppList* list, const char* windowTitle, const char* windowClass,
                           int16_t depth);

// Appends the records of the file at `path` to the list (no more than the capacity are read,
// a short last record is ignored). A file that cannot be opened as a data file
// (os::openDataFile: a link is followed to a file of the user's no longer than 23 records)
// leaves the list as it is; nothing is reported. A title without a NUL in its 24 bytes is cut to 23 characters.
void loadAppList(AppList* list, const char* path);

// Replaces the file at `path` (as os::replaceFileContent does: whole or not at all) with the
// list's records: each title, zeros after its NUL, and the depth in little-endian order.
// Returns false, leaving the old file, when it cannot be replaced; shows nothing.
bool saveAppList(const AppList* list, const char* path);

// Empties the program's list, as at program start.
void resetAppListState();

}  // namespace qm
