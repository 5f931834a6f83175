#include "settings/options_record.h"

#include <cstdio>
#include <cstring>

#include "engine/dictionary_buffer.h"
#include "engine/engine_state.h"
#include "os/file_system.h"
#include "os/open_file.h"
#include "os/replacement_file.h"

namespace qm {


namespace {

// The fields in file order; the file layout is defined by this table, not by the struct's
// memory layout.
int16_t OptionsRecord::*const kFieldOrder[] = {
    &OptionsRecord::popupLocation,      &OptionsRecord::autoReload,
    &OptionsRecord::autoSave,           &OptionsRecord::popupItemLimit,
    &OptionsRecord::popupThreshold,     &OptionsRecord::minWordLength,
    &OptionsRecord::menuTitle,          &OptionsRecord::letterPlusPlus,
    &OptionsRecord::programmingWindows, &OptionsRecord::leadCharCase,
};
static_assert(sizeof(kFieldOrder) / sizeof(kFieldOrder[0]) * 2 == kOptionsRecordSize,
              "ten 16-bit fields");

}  // namespace

void encodeOptionsRecord(const OptionsRecord& record, uint8_t bytes[kOptionsRecordSize]) {
  int at = 0;
  for (auto field : kFieldOrder) {
    uint16_t value = static_cast<uint16_t>(record.*field);
    bytes[at++] = static_cast<uint8_t>(value & 0xFF);
    bytes[at++] = static_cast<uint8_t>(value >> 8);
  }
}

void decodeOptionsRecord(const uint8_t* bytes, int count, OptionsRecord* record) {
  if (count < 0) count = 0;
  if (count > kOptionsRecordSize) count = kOptionsRecordSize;
  uint8_t merged[kOptionsRecordSize];
  encodeOptionsRecord(*record, merged);
  std::memcpy(merged, bytes, static_cast<size_t>(count));
  int at = 0;
  for (auto field : kFieldOrder) {
    uint16_t value = static_cast<uint16_t>(merged[at] | (merged[at + 1] << 8));
    record->*field = static_cast<int16_t>(value);
    at += 2;
  }
}

namespace {

// A link to quillmat.opt is followed only to a file no longer than the record.
bool mayBeOptionsFile(const char* path) {
  os::PathInfo info;
  return os::pathInfo(path, &info) && info.size <= kOptionsRecordSize;
}

}  // namespace

bool readOptionsFile(const char* path, OptionsRecord* record) {
  std::FILE* file = os::openDataFile(path, mayBeOptionsFile);
  if (file == nullptr) return false;
  uint8_t bytes[kOptionsRecordSize];
  size_t count = std::fread(bytes, 1, sizeof bytes, file);
  std::fclose(file);
  decodeOptionsRecord(bytes, static_cast<int>(count), record);
  return true;
}

bool writeOptionsFile(const char* path, const OptionsRecord& record) {
  uint8_t bytes[kOptionsRecordSize];
  encodeOptionsRecord(record, bytes);
  return os::replaceFileContent(path, bytes, sizeof bytes, mayBeOptionsFile);
}

void fillOptionsFromActive(OptionsRecord* record, const DictionaryBuffer* list) {
  record->popupLocation = engineState.settings.popupLocation;
  record->autoReload = engineState.settings.autoReload;
  record->autoSave = engineState.settings.autoSave;
  record->popupItemLimit = list != nullptr ? list->popupItemLimit : kDefaultPopupItemLimit;
  record->popupThreshold = engineState.settings.popupThreshold;
  record->minWordLength = engineState.settings.minWordLength;
  record->menuTitle = engineState.settings.menuTitle;
  record->letterPlusPlus = engineState.settings.letterPlusPlus;
  record->programmingWindows = engineState.settings.programmingWindowsMerged;
  record->leadCharCase = engineState.settings.leadCharCase;
}


}  // namespace qm
