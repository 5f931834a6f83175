// Fuzzes quillmat.opt: any file reads over the options record (a short one replacing only the
// bytes it holds), the record applied makes only valid values active, and the record written
// back and read again is the same record, byte for byte the file's first 20 bytes.
#include <cstdio>
#include <cstring>

#include "engine/dictionary_buffer.h"
#include "engine/engine_state.h"
#include "engine/prefix_matcher.h"
#include "fuzz/fuzz_support.h"
#include "settings/apply_options.h"
#include "settings/options_record.h"

namespace {

// What the record holds before the read: a pattern no field of a real file is likely to
// repeat, so that bytes a short file leaves alone can be told apart.
const uint8_t kBefore[qm::kOptionsRecordSize] = {0xA1, 0xB2, 0xC3, 0xD4, 0xE5, 0xF6, 0x07,
                                                 0x18, 0x29, 0x3A, 0x4B, 0x5C, 0x6D, 0x7E,
                                                 0x8F, 0x90, 0x01, 0x12, 0x23, 0x34};

qm::OptionsRecord recordFrom(const uint8_t bytes[qm::kOptionsRecordSize]) {
  qm::OptionsRecord record{};
  qm::decodeOptionsRecord(bytes, qm::kOptionsRecordSize, &record);
  return record;
}

bool sameRecord(const qm::OptionsRecord& a, const qm::OptionsRecord& b) {
  uint8_t x[qm::kOptionsRecordSize];
  uint8_t y[qm::kOptionsRecordSize];
  qm::encodeOptionsRecord(a, x);
  qm::encodeOptionsRecord(b, y);
  return std::memcmp(x, y, sizeof x) == 0;
}

// The active settings as one record, to compare before and after.
qm::OptionsRecord active() {
  qm::OptionsRecord record{};
  qm::fillOptionsFromActive(&record, qm::engineState.mainWordList);
  return record;
}

void dirtyMatchers() {
  qm::feedChar(qm::engineState.mainWordList, 'a', &qm::engineState.exactMatcher);
  qm::feedChar(qm::engineState.mainWordList, 'A', &qm::engineState.flippedMatcher);
}

void checkMatchersReset() {
  for (const qm::PrefixMatcher* m :
       {&qm::engineState.exactMatcher, &qm::engineState.flippedMatcher}) {
    qm::fuzz::check(qm::isEmpty(m) && m->found == 0 && m->matchOffset == 0, "matcher not reset");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qm::fuzz::setUp();
  static const std::string in = qm::fuzz::scratchPath("in.opt");
  static const std::string out = qm::fuzz::scratchPath("out.opt");
  if (qm::engineState.mainWordList == nullptr) {
    // One list for the whole run: applying options only sets its popup item limit.
    qm::engineState.mainWordList = qm::createDictionaryBuffer();
    static const char text[] = "\naardvark\nabacus\nAbbey";
    qm::setText(qm::engineState.mainWordList, text, sizeof text - 1);
  }
  qm::resetActiveSettings();
  qm::setPopupItemLimit(qm::engineState.mainWordList, qm::kDefaultPopupItemLimit);
  qm::fuzz::writeBytes(in, data, size);

  qm::OptionsRecord record = recordFrom(kBefore);
  qm::fuzz::check(qm::readOptionsFile(in.c_str(), &record), "an existing file does not read");
  uint8_t bytes[qm::kOptionsRecordSize];
  qm::encodeOptionsRecord(record, bytes);
  size_t taken = size < sizeof bytes ? size : sizeof bytes;
  qm::fuzz::check(std::memcmp(bytes, data, taken) == 0, "the record differs from the file");
  qm::fuzz::check(std::memcmp(bytes + taken, kBefore + taken, sizeof bytes - taken) == 0,
                  "a short file changed bytes it does not hold");

  // Applying: valid numbers become active, the others leave the defaults; the switches are
  // taken as they are; both matchers start again.
  const qm::OptionsRecord before = active();
  dirtyMatchers();
  qm::applyActiveOptions(record);
  checkMatchersReset();
  const qm::OptionsRecord now = active();
  qm::fuzz::check(now.popupItemLimit == (record.popupItemLimit > 0 ? record.popupItemLimit
                                                                   : before.popupItemLimit),
                  "popup item limit");
  qm::fuzz::check(now.popupThreshold == (record.popupThreshold > 0 ? record.popupThreshold
                                                                   : before.popupThreshold),
                  "popup threshold");
  qm::fuzz::check(now.minWordLength == (record.minWordLength > 1 ? record.minWordLength
                                                                 : before.minWordLength),
                  "minimum word length");
  qm::fuzz::check(now.popupItemLimit > 0 && now.popupThreshold > 0 && now.minWordLength > 1,
                  "an invalid number became active");
  qm::fuzz::check(now.popupLocation == record.popupLocation && now.autoReload == record.autoReload &&
                      now.autoSave == record.autoSave && now.menuTitle == record.menuTitle &&
                      now.letterPlusPlus == record.letterPlusPlus &&
                      now.leadCharCase == record.leadCharCase,
                  "a switch was not taken as it is");
  qm::fuzz::check(qm::engineState.settings.programmingWindowsMerged == 0,
                  "Programming Windows changed by the others");

  // The active settings are a fixed point: their own record applied changes nothing.
  qm::applyActiveOptions(now);
  qm::fuzz::check(sameRecord(active(), now), "the active settings applied change them");

  // Round trip through a new file.
  std::remove(out.c_str());
  qm::fuzz::check(qm::writeOptionsFile(out.c_str(), record), "write failed");
  uint8_t written[qm::kOptionsRecordSize + 1];
  std::FILE* file = std::fopen(out.c_str(), "rb");
  qm::fuzz::check(file != nullptr, "the written file does not open");
  size_t count = std::fread(written, 1, sizeof written, file);
  std::fclose(file);
  qm::fuzz::check(count == qm::kOptionsRecordSize, "the written file is not 20 bytes");
  qm::fuzz::check(std::memcmp(written, bytes, qm::kOptionsRecordSize) == 0,
                  "the written bytes differ from the record");
  qm::OptionsRecord reread{};
  qm::fuzz::check(qm::readOptionsFile(out.c_str(), &reread), "the written file does not read");
  qm::fuzz::check(sameRecord(reread, record), "the record read back differs");
  return 0;
}
