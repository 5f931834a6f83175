// Fuzzes quillmat.hap: any file loads into a list of at most 23 entries, each title
// NUL-terminated within 23 characters and taken from its record as written, and saving the
// list and loading the save gives the same list back.
#include <cstring>

#include "assist/app_list.h"
#include "fuzz/fuzz_support.h"

namespace {

// What one record of the file must load as: the title up to its NUL, at most 23 bytes,
// and the depth in little-endian order.
void checkEntry(const qm::AppEntry& entry, const uint8_t* record) {
  size_t length = strnlen(entry.title, qm::kAppTitleSize);
  qm::fuzz::check(length <= static_cast<size_t>(qm::kAppTitleLimit), "title not terminated");
  size_t expected = 0;
  while (expected < static_cast<size_t>(qm::kAppTitleLimit) && record[expected] != 0) ++expected;
  qm::fuzz::check(length == expected, "title length differs from the record");
  qm::fuzz::check(std::memcmp(entry.title, record, length) == 0, "title differs from the record");
  int16_t depth = static_cast<int16_t>(record[24] | record[25] << 8);
  qm::fuzz::check(entry.depth == depth, "depth differs from the record");
}

void checkSameList(const qm::AppList& a, const qm::AppList& b, const char* what) {
  qm::fuzz::check(a.appCount == b.appCount, what);
  for (int16_t i = 0; i < a.appCount; ++i) {
    qm::fuzz::check(std::strcmp(a.entries[i].title, b.entries[i].title) == 0, what);
    qm::fuzz::check(a.entries[i].depth == b.entries[i].depth, what);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qm::fuzz::setUp();
  static const std::string in = qm::fuzz::scratchPath("in.hap");
  static const std::string out = qm::fuzz::scratchPath("out.hap");
  qm::fuzz::writeBytes(in, data, size);

  qm::AppList list;
  qm::loadAppList(&list, in.c_str());
  size_t records = size / qm::kAppRecordSize;
  size_t expectedCount = records < qm::kAppListCapacity ? records : qm::kAppListCapacity;
  qm::fuzz::check(list.appCount >= 0 && list.appCount <= qm::kAppListCapacity, "appCount out of range");
  qm::fuzz::check(static_cast<size_t>(list.appCount) == expectedCount, "not every whole record taken");
  for (int16_t i = 0; i < list.appCount; ++i) {
    checkEntry(list.entries[i], data + i * qm::kAppRecordSize);
    char title[qm::kAppTitleSize];
    qm::entryTitle(&list, i, title);
    qm::fuzz::check(std::strcmp(title, list.entries[i].title) == 0, "entryTitle differs");
    qm::fuzz::check(qm::matchesApplication(&list, title, "", list.entries[i].depth) == 1,
                    "an entry does not match a window titled with its title");
  }

  qm::saveAppList(&list, out.c_str());
  qm::AppList reloaded;
  qm::loadAppList(&reloaded, out.c_str());
  checkSameList(list, reloaded, "the saved list loads differently");

  // Loading onto a list that already holds entries appends up to the capacity.
  qm::loadAppList(&reloaded, out.c_str());
  int twice = 2 * list.appCount;
  qm::fuzz::check(reloaded.appCount == (twice < qm::kAppListCapacity ? twice : qm::kAppListCapacity),
                  "a second load does not append up to the capacity");

  // Removing the first entry keeps the others in order.
  if (list.appCount > 0) {
    qm::AppList shorter = list;
    qm::removeEntry(&shorter, 0);
    qm::fuzz::check(shorter.appCount == list.appCount - 1, "removeEntry count");
    for (int16_t i = 0; i < shorter.appCount; ++i) {
      qm::fuzz::check(std::strcmp(shorter.entries[i].title, list.entries[i + 1].title) == 0,
                      "removeEntry order");
    }
  }
  return 0;
}
