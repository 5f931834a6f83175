// File: settings/options_record.h
// The options as one record of ten signed 16-bit words: what the options dialog edits,
// what quillmat.opt holds byte for byte (20 bytes, little-endian, in field order), and what
// applyOptions makes active. The program has one, settingsState.optionsRecord, zero at
// program start.
#pragma once

#include <cstdint>

namespace qm {

struct DictionaryBuffer;

struct OptionsRecord {
  int16_t popupLocation;       // 0 automatic, >0 upper-right, <0 upper-left
  int16_t autoReload;
  int16_t autoSave;
  int16_t popupItemLimit;      // applied only when > 0
  int16_t popupThreshold;      // applied only when > 0
  int16_t minWordLength;       // applied only when > 1
  int16_t menuTitle;
  int16_t letterPlusPlus;
  int16_t programmingWindows;
  int16_t leadCharCase;        // 1 respected, 0 ignored
};

// Whether the record has Ignore Lead Char. Case on, which it stores as leadCharCase 0.
inline bool leadCharCaseIgnored(const OptionsRecord& record) { return record.leadCharCase == 0; }
inline void setLeadCharCaseIgnored(OptionsRecord* record, bool ignored) {
  record->leadCharCase = ignored ? 0 : 1;
}

constexpr int kOptionsRecordSize = 20;   // bytes in quillmat.opt
static_assert(sizeof(OptionsRecord) == kOptionsRecordSize, "ten 16-bit words");

// Writes the record as quillmat.opt stores it: each field little-endian, in field order.
void encodeOptionsRecord(const OptionsRecord& record, uint8_t bytes[kOptionsRecordSize]);

// Replaces the first `count` stored bytes of `record` with `bytes` (count 0 to 20), as a
// short read of the file over the record would: fields past the end keep their values.
void decodeOptionsRecord(const uint8_t* bytes, int count, OptionsRecord* record);

// Reads up to 20 bytes of the file at `path` over `record`. Returns false (record untouched)
// when the file cannot be opened as a data file (os::openDataFile: a link is followed only
// to a file of the user's of at most 20 bytes); a short file replaces only the bytes it holds.
bool readOptionsFile(const char* path, OptionsRecord* record);

// Creates or replaces the file at `path`, whole or not at all (os::replaceFileContent), with
// the 20 bytes of `record`. Returns false, the old file kept, when it cannot be written.
bool writeOptionsFile(const char* path, const OptionsRecord& record);

// Fills every field from the active settings: `programmingWindows` from
// programmingWindowsMerged, `popupItemLimit` from `list` (5 when there is no list yet).
void fillOptionsFromActive(OptionsRecord* record, const DictionaryBuffer* list);

}  // namespace qm
